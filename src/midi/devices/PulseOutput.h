#pragma once
// The built-in synthesizer's sound output on a PulseAudio server (or a server
// that speaks its protocol, as PipeWire's does), through the asynchronous API:
// the output renders each piece of sound when the server asks for it, hears
// of the stream's underflows, and outlives the server.
//
// Buffer: it starts with a small one, and BufferRule sizes it from what the
// stream meets, up to kLargestGrownMs. An underflow grows it only when a
// listener heard it: from allowGrowth() on (the synthesizer in use), with
// sound above kHeardLevel rendered within the buffer's length and
// kHeardMarginMs before the server reported it. A stream of silence runs dry
// too (its sink is reconfigured in its first seconds; a machine that holds up
// every thread now and then, as a virtual machine's host does, empties any
// small buffer), and none of that is heard. Smaller sizes are tried after a stable while. A new size is set on
// the running stream, so what is queued plays on without a click. The size
// the server grants counts: a server that grants more than asked (PipeWire's
// layer does) is grown from what it granted. A pinned buffer (the command
// line's period options) keeps the size asked for. Standard error is told the
// granted size once a size has held a while, not every underflow.
//
// Server: while there is none (not started yet, or gone), a silent clock
// keeps rendering in real time into nothing, so clock-driven messages are
// played and dropped on time and nothing queues up; a new connection is tried
// every kRetryMs, and sound resumes with the buffer size reached before.
// Only waitForFirstAttempt() waits for the server on the caller's thread, and
// no longer than it is told.
#include <functional>
#include <memory>

namespace dzq {

class PulseOutput {
public:
    // Fills `frames` frames of interleaved stereo float.
    using Render = std::function<void(float *stereo, int frames)>;

    struct Options {
        int sampleRate = 44100;
        int bufferFrames = 256; // the buffer asked for first, and the least
        int periodFrames = 128; // how much the server asks for at a time
        bool grow = true;       // false: the buffer stays as asked for
    };
    enum class State {
        Connecting, // first attempt not decided yet
        Playing,
        NoServer,   // no server reached (or it went away); retrying
    };
    static constexpr int kRetryMs = 500;
    static constexpr int kMaxBufferFrames = 8192;
    // Growth stops at about this much: beyond it a player hears the wait
    // itself, and what still empties such a buffer (a virtual machine's host
    // holding every processor for 50-150 ms) a playable size never rides out.
    static constexpr int kLargestGrownMs = 20;
    static constexpr float kHeardLevel = 3.1623e-4f; // -70 dBFS
    static constexpr int kHeardMarginMs = 100;

    // render and changed are called on the output's own thread; changed
    // after the state changed.
    PulseOutput(const Options &options, Render render, std::function<void()> changed);
    ~PulseOutput();
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    // From now on the buffer follows what the stream meets (unless pinned).
    void allowGrowth();
    // Waits at most ms for the first attempt to be decided; the state then.
    State waitForFirstAttempt(int ms);
    State state() const;
    // The buffer the server granted, in frames (0 before it did).
    int bufferFrames() const;
    bool everPlayed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dzq
