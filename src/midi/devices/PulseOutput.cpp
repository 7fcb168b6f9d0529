// PulseAudio output on a threaded main loop: connection, stream, underflows
// and the buffer's size, the silent clock and the retries while there is no
// server.
#include "midi/devices/PulseOutput.h"

#include "midi/devices/BufferRule.h"

#include <pulse/pulseaudio.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace dzq {

namespace {

// One frame is two interleaved float samples, 8 bytes; it converts the byte counts PulseAudio uses
// into frames and back.
constexpr int kFrameBytes = 2 * sizeof(float);
constexpr int kIdleTickMs = 10;
// Stream buffers are kept in whole blocks of the synthesizer.
constexpr int kBlockFrames = 64;

using SteadyClock = std::chrono::steady_clock;

// Milliseconds on the steady clock, the time base that BufferRule and loudAt share.
int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

// The same priority FluidSynth asks for its own audio threads; refused
// quietly where the user may not have it.
void preferRealtime()
{
    // SCHED_FIFO at priority 60 for the calling thread; a refusal is ignored, and the thread keeps
    // its normal scheduling.
    sched_param param{};
    param.sched_priority = 60;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

} // namespace

// The PulseAudio objects are used only on the loop's thread, or by the constructor and destructor
// while they hold the loop's lock.
struct PulseOutput::Impl {
    Options options;
    Render render;
    std::function<void()> changed;

    pa_threaded_mainloop *loop = nullptr;
    pa_mainloop_api *api = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    // Each time event is created once by armTimer and restarted after that; the destructor frees
    // both.
    pa_time_event *retry = nullptr;
    pa_time_event *idleClock = nullptr;

    // Written on the loop's thread, read anywhere.
    std::atomic<State> state{State::Connecting};
    std::atomic<bool> everPlayed{false};
    std::atomic<bool> growing{false};
    std::atomic<int> granted{0}; // frames the server gave
    std::mutex decidedLock;
    std::condition_variable decided;

    // The loop's thread only.
    BufferRule rule{256, kMaxBufferFrames, kBlockFrames};
    int asked = 0;       // frames asked for
    int reported = 0;    // the size standard error was last told
    // -1 means nothing audible has been rendered yet, so heard() is false.
    int64_t loudAt = -1; // steady ms at which sound was last rendered
    SteadyClock::time_point idleFrom{};
    // Keeps fractions of a frame between ticks, so the silent clock does not drift from real time.
    double idleCarry = 0; // frames of the silent clock not rendered yet
    std::vector<float> scratch;
    bool realtimeTried = false;

    // The state is stored under decidedLock so that waitForFirstAttempt's predicate cannot miss
    // the notification; changed() runs after the lock is released, on the loop's thread.
    void setState(State s)
    {
        {
            std::lock_guard<std::mutex> lock(decidedLock);
            state = s;
        }
        decided.notify_all();
        if (changed)
            changed();
    }
    // Example: 256 frames with periodFrames 128 give tlength 2048 bytes and minreq 1024 bytes.
    // With 200 frames, minreq is 100 frames (800 bytes), so the server asks at least twice per
    // buffer. The fields set to -1 are left to the server.
    pa_buffer_attr attrFor(int frames) const
    {
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(frames * kFrameBytes);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(std::min(options.periodFrames, frames / 2) * kFrameBytes);
        attr.fragsize = uint32_t(-1);
        return attr;
    }

    void connect();
    void dropConnection();
    void lost();
    void startStream();
    void readGranted();
    void follow();
    void tell();
    bool heard(int64_t nowMs) const;
    void armTimer(pa_time_event *&event, int ms, pa_time_event_cb_t callback);
    void idleTick();

    static void contextState(pa_context *c, void *self);
    static void streamState(pa_stream *s, void *self);
    static void write(pa_stream *s, size_t bytes, void *self);
    static void underflow(pa_stream *s, void *self);
    static void attrSet(pa_stream *s, int success, void *self);
    static void retryNow(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);
    static void idleNow(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);
};

// The callback is used only when the event is created, so restarting an existing event keeps its
// first callback.
void PulseOutput::Impl::armTimer(pa_time_event *&event, int ms, pa_time_event_cb_t callback)
{
    timeval when;
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(ms) * PA_USEC_PER_MSEC);
    if (event)
        api->time_restart(event, &when);
    else
        event = api->time_new(api, &when, callback, this);
}

// Any old context and stream go first, so at most one connection exists. Every failure path ends
// in lost(), which schedules the next attempt.
void PulseOutput::Impl::connect()
{
    dropConnection();
    context = pa_context_new(api, "电子琴");
    if (!context) {
        lost();
        return;
    }
    pa_context_set_state_callback(context, &Impl::contextState, this);
    // No server of our own making: a desktop starts its server itself, and
    // one started here would not be the user's.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        lost();
}

// The callbacks are cleared before disconnecting, so the disconnect's own state changes never
// reach streamState or contextState and call lost() again.
void PulseOutput::Impl::dropConnection()
{
    if (stream) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }
}

// No server, or it went away: silence goes on in real time, and a new
// connection is tried soon. The old one is dropped then, outside its own
// callbacks.
void PulseOutput::Impl::lost()
{
    // Only on entering NoServer does the silent clock restart from now with no carry, so time
    // already played is not rendered again. Repeated failures only rearm the retry.
    if (state != State::NoServer) {
        idleFrom = SteadyClock::now();
        idleCarry = 0;
        armTimer(idleClock, kIdleTickMs, &Impl::idleNow);
        setState(State::NoServer);
    }
    armTimer(retry, kRetryMs, &Impl::retryNow);
}

void PulseOutput::Impl::startStream()
{
    // Float32 little-endian stereo matches kFrameBytes and the Render contract.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, uint32_t(options.sampleRate), 2};
    stream = pa_stream_new(context, "内置合成器", &format, nullptr);
    if (!stream) {
        lost();
        return;
    }
    pa_stream_set_state_callback(stream, &Impl::streamState, this);
    pa_stream_set_write_callback(stream, &Impl::write, this);
    pa_stream_set_underflow_callback(stream, &Impl::underflow, this);
    // A pinned stream asks for the configured size; a growing one asks for whatever the rule
    // reached, which survives reconnections.
    asked = options.grow ? rule.frames() : options.bufferFrames;
    const pa_buffer_attr attr = attrFor(asked);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        lost();
}

// Example: a granted tlength of 7056 bytes is 882 frames, and the rule then grows from 882, not
// from what was asked for.
void PulseOutput::Impl::readGranted()
{
    const pa_buffer_attr *attr = stream ? pa_stream_get_buffer_attr(stream) : nullptr;
    if (!attr)
        return;
    granted = int(attr->tlength / kFrameBytes);
    rule.granted(granted);
    // A pinned size never changes: it is told at once.
    if (!options.grow)
        tell();
}

void PulseOutput::Impl::tell()
{
    // The atomic is read once. A value of 0 means nothing has been granted yet, and a size already
    // printed is not printed again. Example: 256 frames at 44100 Hz prints 5.8 ms.
    const int frames = granted;
    if (frames <= 0 || frames == reported)
        return;
    reported = frames;
    std::fprintf(stderr, "音频输出：缓冲 %d 帧（%.1f 毫秒）\n", frames, frames * 1000.0 / options.sampleRate);
}

// Time passed: the size the rule wants now goes to the server, and a size
// that held is told.
void PulseOutput::Impl::follow()
{
    if (!options.grow || !stream)
        return;
    // The size change is asynchronous; the operation is released at once, and attrSet reads the
    // new grant when the server confirms it.
    rule.elapsed(steadyMs());
    if (rule.frames() != asked) {
        asked = rule.frames();
        const pa_buffer_attr attr = attrFor(asked);
        if (pa_operation *op = pa_stream_set_buffer_attr(stream, &attr, &Impl::attrSet, this))
            pa_operation_unref(op);
    }
    if (rule.takeReport())
        tell();
}

// Whether a listener heard the stream run dry: sound was rendered so recently
// that it was still queued, or only just played.
bool PulseOutput::Impl::heard(int64_t nowMs) const
{
    // The integer milliseconds of the granted buffer plus the margin. Example: 882 frames at 44100
    // Hz gives 20 ms, so sound rendered within the last 120 ms counts. Before allowGrowth(),
    // nothing is heard.
    return growing && loudAt >= 0 && nowMs - loudAt <= granted * 1000 / options.sampleRate + kHeardMarginMs;
}

void PulseOutput::Impl::idleTick()
{
    // While playing, the tick returns without rearming, so the silent clock stops until lost()
    // arms it again; write() renders instead.
    if (state == State::Playing)
        return;
    const auto now = SteadyClock::now();
    // Example: 10.3 ms at 44100 Hz adds 454.23 frames; 454 are rendered and 0.23 is carried. A 50
    // ms gap (2205 frames) is rendered as 1024, 1024 and 157, because scratch holds 1024 stereo
    // frames.
    idleCarry += std::chrono::duration<double>(now - idleFrom).count() * options.sampleRate;
    idleFrom = now;
    while (idleCarry >= 1) {
        const int frames = std::min(int(idleCarry), int(scratch.size() / 2));
        render(scratch.data(), frames);
        idleCarry -= frames;
    }
    armTimer(idleClock, kIdleTickMs, &Impl::idleNow);
}

// Intermediate states (connecting, authorizing) need nothing; a failure at any point goes to
// lost().
void PulseOutput::Impl::contextState(pa_context *c, void *self)
{
    auto *d = static_cast<Impl *>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        d->startStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        d->lost();
        break;
    default:
        break;
    }
}

void PulseOutput::Impl::streamState(pa_stream *s, void *self)
{
    auto *d = static_cast<Impl *>(self);
    switch (pa_stream_get_state(s)) {
    // The rule's clock starts when the stream runs, and the grant is read before Playing is
    // announced, so bufferFrames() is already set when changed() fires.
    case PA_STREAM_READY:
        d->rule.started(steadyMs());
        d->readGranted();
        d->everPlayed = true;
        d->setState(State::Playing);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        d->lost();
        break;
    default:
        break;
    }
}

// The server may offer less memory than it requested, so the loop writes several pieces. Each
// piece is cut to whole frames; a failed begin_write leaves the rest for the next request.
void PulseOutput::Impl::write(pa_stream *s, size_t bytes, void *self)
{
    auto *d = static_cast<Impl *>(self);
    // Tried once, on the loop's thread, the first time it renders sound.
    if (!d->realtimeTried) {
        d->realtimeTried = true;
        preferRealtime();
    }
    while (bytes >= size_t(kFrameBytes)) {
        void *data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(s, &data, &size) < 0 || !data)
            return;
        size = std::min(size, bytes);
        size -= size % kFrameBytes;
        if (size == 0) {
            pa_stream_cancel_write(s);
            return;
        }
        auto *samples = static_cast<float *>(data);
        d->render(samples, int(size / kFrameBytes));
        // Any sample louder than kHeardLevel marks the moment, which heard() compares with the
        // underflow's time.
        if (std::any_of(samples, samples + size / sizeof(float),
                        [](float v) { return std::abs(v) > kHeardLevel; }))
            d->loudAt = steadyMs();
        pa_stream_write(s, data, size, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= size;
    }
    // Every request is a chance for the rule's elapsed time to shrink the buffer, or to report a
    // size that has held.
    d->follow();
}

// A pinned buffer ignores underflows. Otherwise the rule is told whether a listener could have
// noticed this one.
void PulseOutput::Impl::underflow(pa_stream *, void *self)
{
    auto *d = static_cast<Impl *>(self);
    if (!d->options.grow)
        return;
    const int64_t now = steadyMs();
    d->rule.underflow(now, d->heard(now));
    d->follow();
}

// On failure, granted keeps the size of the previous grant.
void PulseOutput::Impl::attrSet(pa_stream *, int success, void *self)
{
    if (success)
        static_cast<Impl *>(self)->readGranted();
}

void PulseOutput::Impl::retryNow(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
{
    static_cast<Impl *>(self)->connect();
}

void PulseOutput::Impl::idleNow(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
{
    static_cast<Impl *>(self)->idleTick();
}

PulseOutput::PulseOutput(const Options &options, Render render, std::function<void()> changed)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    d->render = std::move(render);
    d->changed = std::move(changed);
    // Example: at 44100 Hz the ceiling is 44100*20/1000 = 882 frames, so bufferFrames 256 gives a
    // rule from 256 up to 882. A first size of 4096 is its own ceiling and never grows.
    const int first = std::clamp(options.bufferFrames, kBlockFrames, kMaxBufferFrames);
    d->rule = BufferRule(first, std::max(first, options.sampleRate * kLargestGrownMs / 1000), kBlockFrames);
    d->scratch.resize(2 * 1024);
    d->loop = pa_threaded_mainloop_new();
    // Without a loop the state is NoServer for good: no retries, and no silent clock, so render is
    // never called.
    if (!d->loop) {
        d->state = State::NoServer;
        return;
    }
    d->api = pa_threaded_mainloop_get_api(d->loop);
    pa_threaded_mainloop_set_name(d->loop, "dzq-audio");
    // Setup runs under the loop's lock, as the threaded main loop requires for calls into its
    // objects.
    pa_threaded_mainloop_lock(d->loop);
    d->idleFrom = SteadyClock::now();
    d->armTimer(d->idleClock, kIdleTickMs, &Impl::idleNow);
    d->connect();
    pa_threaded_mainloop_unlock(d->loop);
    // If the thread does not start, the armed timers never fire and nothing retries.
    if (pa_threaded_mainloop_start(d->loop) < 0) {
        pa_threaded_mainloop_lock(d->loop);
        d->dropConnection();
        pa_threaded_mainloop_unlock(d->loop);
        d->state = State::NoServer;
    }
}

// changed is cleared under the lock, so teardown never calls into the owner. Events are freed
// before stop() ends the loop's thread.
PulseOutput::~PulseOutput()
{
    if (!d->loop)
        return;
    pa_threaded_mainloop_lock(d->loop);
    d->changed = nullptr;
    d->dropConnection();
    for (pa_time_event *event : {d->retry, d->idleClock})
        if (event)
            d->api->time_free(event);
    pa_threaded_mainloop_unlock(d->loop);
    pa_threaded_mainloop_stop(d->loop);
    pa_threaded_mainloop_free(d->loop);
}

// Returns as soon as the first attempt is decided; after the timeout the state may still be
// Connecting.
PulseOutput::State PulseOutput::waitForFirstAttempt(int ms)
{
    std::unique_lock<std::mutex> lock(d->decidedLock);
    d->decided.wait_for(lock, std::chrono::milliseconds(ms), [this] { return d->state != State::Connecting; });
    return d->state;
}

// Until this is called, heard() is false, so no underflow grows the buffer.
void PulseOutput::allowGrowth() { d->growing = true; }
PulseOutput::State PulseOutput::state() const { return d->state; }
int PulseOutput::bufferFrames() const { return d->granted; }
bool PulseOutput::everPlayed() const { return d->everPlayed; }

} // namespace dzq
