#pragma once
// How large an audio stream's buffer should be: the smallest size the machine
// keeps up with, found while the program plays. The rule knows nothing of the
// sound server or of the synthesizer; its owner tells it what happened and
// asks it for the size.
//
// - The stream's own start (its first kSettleMs) says nothing of the machine:
//   servers reconfigure their sinks then, and the program is still starting.
// - An underflow a listener hears (the stream ran dry while sound played)
//   grows the size by half, once per kGrowthPauseMs, since one stall is
//   reported more than once while the new size is on its way.
// - An underflow while nothing sounds grows nothing: it costs the listener
//   nothing, and a stream of silence on a busy server has many.
// - A size that held kFirstTryMs without any underflow is followed by a try
//   of the size two thirds of it, so a burst of load does not leave a large
//   buffer for the rest of the run. A try that meets any underflow (heard or
//   not: both show that the machine does not keep up at that size) goes back
//   to the size it came from, and the wait before the next try doubles, up to
//   kLongestWaitMs, so the size does not swing. A try that holds resets it.
// - A try the server does not follow (it grants no less than before: its own
//   quantum, say) ends the tries: that size is its floor.
//
// Sizes are in frames, kept in whole blocks; time in milliseconds of a steady
// clock, given by the owner.
#include <cstdint>

namespace dzq {

class BufferRule {
public:
    static constexpr int kSettleMs = 2000;
    static constexpr int kGrowthPauseMs = 200;
    static constexpr int kFirstTryMs = 1000;
    static constexpr int kLongestWaitMs = 8000;
    // A size is reported once it held this long.
    static constexpr int kReportAfterMs = 3000;

    // smallest: where it starts and the least it asks for.
    BufferRule(int smallest, int largest, int block);

    // The stream (re)started at now; the size reached is kept.
    void started(int64_t nowMs);
    // The server reported an underflow; heard: sound was playing.
    void underflow(int64_t nowMs, bool heard);
    // Time passed up to now without an underflow reported.
    void elapsed(int64_t nowMs);
    // The server granted this many frames for the size last asked.
    void granted(int frames);

    // The size to ask for now.
    int frames() const { return size_; }
    // True once each time a size other than the last reported one has held
    // kReportAfterMs.
    bool takeReport();

private:
    int roundUp(int frames) const;
    int roundDown(int frames) const;
    void changed(int64_t nowMs);

    int smallest_, largest_, block_;
    int size_;
    int floor_ = 0;       // the least the server follows, once learnt
    int fallback_ = 0;    // while trying a smaller size: the size tried from
    int grantedNow_ = 0;  // what the server gave last
    int grantedBefore_ = 0; // what it gave before the try
    int64_t settledAt_ = 0;   // underflows before this are the start's
    int64_t quietUntil_ = 0;  // no growth before this
    int64_t stableSince_ = 0; // no underflow since
    int64_t sizeSince_ = 0;
    int64_t waitMs_ = kFirstTryMs;
    int reported_ = 0;
    bool report_ = false;
};

} // namespace dzq
