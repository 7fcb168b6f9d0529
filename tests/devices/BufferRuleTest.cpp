// The stream buffer's size rule, driven through time as an output drives it:
// a machine that needs some size stalls the stream whenever the size is
// smaller, and the rule is asked for the size after every event.
#include "midi/devices/BufferRule.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dzq;

namespace {

// A stream started at 0, in steps of 10 ms; while the rule's size is below
// what the machine needs, the stream runs dry every 300 ms, heard while
// `sounding`; each() after every step.
struct Machine {
    BufferRule rule{256, 8192, 64};
    int64_t now = 0;
    int changes = 0;
    Machine() { rule.started(0); }

    void run(int64_t ms, int need, bool sounding = true, const std::function<void()> &each = nullptr)
    {
        for (int64_t end = now + ms; now < end; now += 10) {
            const int before = rule.frames();
            rule.frames() < need && now % 300 == 0 ? rule.underflow(now, sounding) : rule.elapsed(now);
            changes += rule.frames() != before;
            if (each)
                each();
        }
    }
};

} // namespace

TEST(BufferRule, OnlyHeardUnderflowsAfterTheStartGrowIt)
{
    Machine m;
    m.run(BufferRule::kSettleMs, 4000);
    EXPECT_EQ(m.rule.frames(), 256) << "the stream's own start";
    m.run(10000, 4000, false);
    EXPECT_EQ(m.rule.frames(), 256) << "underflows of a silent stream";
    m.rule.underflow(m.now, true);
    m.rule.underflow(m.now + BufferRule::kGrowthPauseMs - 10, true);
    EXPECT_EQ(m.rule.frames(), 384) << "by half in whole blocks, one stall counted once";
    m.now += BufferRule::kGrowthPauseMs;
    m.run(20000, 4000);
    EXPECT_GE(m.rule.frames(), 4000);
    m.run(20000, 100000);
    EXPECT_EQ(m.rule.frames(), 8192) << "the largest size";
}

TEST(BufferRule, BackToTheSmallestSizeSoonAfterABurstOfLoadTellingOnlySizesThatHeld)
{
    Machine m;
    int reports = 0;
    int64_t smallestAt = -1;
    const auto watch = [&] {
        reports += m.rule.takeReport();
        if (smallestAt < 0 && m.now >= 25000 && m.rule.frames() == 256)
            smallestAt = m.now;
    };
    m.run(5000, 0, true, watch);
    EXPECT_EQ(reports, 1) << "the first size";
    m.run(20000, 1000, true, watch); // one busy process per core, say
    EXPECT_GE(m.rule.frames(), 1000);
    EXPECT_LT(m.changes, 20) << "the size swings";
    m.run(30000, 0, true, watch);
    ASSERT_GE(smallestAt, 0) << m.rule.frames();
    EXPECT_LE(smallestAt - 25000, 10000) << "ms after the burst";
    EXPECT_LE(reports, 3) << "the size that held through the burst, the smallest again";
    EXPECT_GT(m.changes, reports);
}

TEST(BufferRule, AFailedTryGoesBackAndWaitsLongerEachTimeAndOneThatHoldsGoesOn)
{
    Machine m;
    m.run(BufferRule::kSettleMs + 500, 500);
    ASSERT_EQ(m.rule.frames(), 576);
    // The machine needs 500: each try of 384 fails, silent or heard.
    std::vector<int64_t> tries;
    m.run(90000, 500, false, [&] {
        if (m.rule.frames() == 384 && (tries.empty() || m.now - tries.back() > 1000))
            tries.push_back(m.now);
    });
    EXPECT_EQ(m.rule.frames(), 576);
    ASSERT_GE(tries.size(), 5u);
    for (size_t i = 2; i < tries.size(); ++i) {
        const int64_t gap = tries[i] - tries[i - 1], previous = tries[i - 1] - tries[i - 2];
        EXPECT_GE(gap, std::min<int64_t>(previous * 2, BufferRule::kLongestWaitMs) - 400) << "try " << i;
        EXPECT_LE(gap, BufferRule::kLongestWaitMs + 400) << "try " << i;
    }
    m.run(BufferRule::kLongestWaitMs + BufferRule::kFirstTryMs + 100, 0);
    EXPECT_EQ(m.rule.frames(), 256) << "the wait starts again after a try that held";
}

TEST(BufferRule, FollowsWhatTheServerGrants)
{
    // A server that gives at least 1323 frames whatever is asked.
    Machine m;
    m.rule.granted(1323);
    m.run(BufferRule::kSettleMs, 0);
    m.rule.underflow(m.now, true);
    EXPECT_EQ(m.rule.frames(), 1984) << "grown from what was granted";
    m.run(60000, 0, true, [&] { m.rule.granted(std::max(1323, m.rule.frames())); });
    const int floor = m.rule.frames();
    EXPECT_LE(floor, 1280);
    EXPECT_EQ(m.changes, 2) << "one try that gave less, one that did not, then no more";
    m.rule.started(m.now); // a new stream, on a restarted server
    m.run(BufferRule::kSettleMs + BufferRule::kFirstTryMs + 100, 0);
    EXPECT_LT(m.rule.frames(), floor);
}
