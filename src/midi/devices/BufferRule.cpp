// The stream buffer's size: growth at heard underflows, tries of smaller
// sizes after a stable while, back off from a try that fails.
#include "midi/devices/BufferRule.h"

#include <algorithm>

namespace dzq {

BufferRule::BufferRule(int smallest, int largest, int block)
    : block_(std::max(1, block))
{
    smallest_ = roundUp(std::max(1, smallest));
    largest_ = std::max(smallest_, roundDown(largest));
    size_ = smallest_;
}

int BufferRule::roundUp(int frames) const { return (frames + block_ - 1) / block_ * block_; }

int BufferRule::roundDown(int frames) const { return frames / block_ * block_; }

void BufferRule::changed(int64_t nowMs)
{
    stableSince_ = nowMs;
    sizeSince_ = nowMs;
}

void BufferRule::started(int64_t nowMs)
{
    // A new stream may be on another server: what the old one granted and
    // refused says nothing. A try under way is not finished on it.
    if (fallback_)
        size_ = fallback_;
    fallback_ = 0;
    floor_ = 0;
    grantedNow_ = grantedBefore_ = 0;
    settledAt_ = nowMs + kSettleMs;
    stableSince_ = settledAt_;
    sizeSince_ = nowMs;
}

void BufferRule::underflow(int64_t nowMs, bool heard)
{
    if (nowMs < settledAt_)
        return;
    if (fallback_) {
        size_ = fallback_;
        fallback_ = 0;
        waitMs_ = std::min<int64_t>(waitMs_ * 2, kLongestWaitMs);
        quietUntil_ = nowMs + kGrowthPauseMs;
        changed(nowMs);
        return;
    }
    stableSince_ = nowMs;
    if (!heard || nowMs < quietUntil_)
        return;
    // From what the server really gave, when it gave more than asked.
    const int grown = std::min(largest_, roundUp(std::max(size_, grantedNow_) * 3 / 2));
    if (grown <= size_)
        return;
    size_ = grown;
    quietUntil_ = nowMs + kGrowthPauseMs;
    changed(nowMs);
}

void BufferRule::elapsed(int64_t nowMs)
{
    const int64_t held = nowMs - stableSince_;
    if (fallback_ && held >= kFirstTryMs) {
        fallback_ = 0; // the try held: the machine keeps up again
        waitMs_ = kFirstTryMs;
    }
    if (!fallback_ && held >= waitMs_) {
        const int smaller = std::max({smallest_, floor_, roundDown(size_ * 2 / 3)});
        if (smaller < size_) {
            fallback_ = size_;
            grantedBefore_ = grantedNow_;
            size_ = smaller;
            changed(nowMs);
        }
    }
    if (size_ != reported_ && nowMs - sizeSince_ >= kReportAfterMs) {
        reported_ = size_;
        report_ = true;
    }
}

void BufferRule::granted(int frames)
{
    if (fallback_ && grantedBefore_ > 0 && frames >= grantedBefore_) {
        // Asking for less gave no less: no use trying below this.
        floor_ = size_;
        fallback_ = 0;
    }
    grantedNow_ = frames;
}

bool BufferRule::takeReport()
{
    const bool report = report_;
    report_ = false;
    return report;
}

} // namespace dzq
