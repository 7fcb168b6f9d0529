#pragma once
// The built-in synthesizer's sound output on a PipeWire server, through
// PipeWire's own stream API. PipeWire's PulseAudio layer keeps about 30 ms
// queued whatever a client asks; a native stream whose process callback runs
// in the graph's realtime cycle is played one cycle after it is rendered, and
// the cycle (the quantum) is the latency the stream asks for, in frames of
// its own rate (the graph rounds it to its own rate and limits).
//
// Server: the same behaviour as the PulseAudio output. A server counts when
// it answers and has an audio sink (PipeWire also runs where it serves only
// video); while there is none, or it went away, a silent clock keeps
// rendering in real time into nothing, and a new connection is tried every
// kRetryMs. Playing means the graph runs the stream; between connection and
// that (the session manager links it) it is still connecting.
#include "midi/devices/PulseOutput.h"

#include <QString>

#include <functional>
#include <memory>

namespace dzq {

class PipeWireOutput {
public:
    using Render = PulseOutput::Render;
    using State = PulseOutput::State;
    static constexpr int kRetryMs = PulseOutput::kRetryMs;

    struct Options {
        int sampleRate = 44100;
        int latencyFrames = 256; // the graph cycle asked for
    };

    // render is called on the graph's realtime thread (or, without a graph,
    // on the output's own thread), changed on the output's thread after the
    // state or the cycle changed.
    PipeWireOutput(const Options &options, Render render, std::function<void()> changed);
    ~PipeWireOutput();
    PipeWireOutput(const PipeWireOutput &) = delete;
    PipeWireOutput &operator=(const PipeWireOutput &) = delete;

    // Waits at most ms for the first attempt to be decided: NoServer when no
    // server answered or it has no audio sink; else the stream is on its way
    // (Connecting until the graph runs it, then Playing).
    State waitForFirstAttempt(int ms);
    State state() const;
    bool everPlayed() const;

    // Where a PipeWire server of this session listens, from the environment
    // as libpipewire reads it; whether something is there.
    static QString socketPath();
    static bool socketPresent();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dzq
