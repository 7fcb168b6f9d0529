// PipeWire output on a thread loop: connection and the check for an audio
// sink, the stream rendered in the graph's realtime cycle, the silent clock
// and the retries while there is no server.
#include "midi/devices/PipeWireOutput.h"

#include <pipewire/pipewire.h>
#include <spa/node/io.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/result.h>

#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace dzq {

namespace {

constexpr int kIdleTickMs = 10;
// The silent clock takes over when the graph has not asked for sound for this long.
constexpr int64_t kGraphSilentNs = 40'000'000;

using SteadyClock = std::chrono::steady_clock;

int64_t steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

timespec afterMs(int ms)
{
    return {ms / 1000, long(ms % 1000) * 1000000};
}

} // namespace

struct PipeWireOutput::Impl {
    Options options;
    Render render;
    std::function<void()> changed;

    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_registry *registry = nullptr;
    pw_stream *stream = nullptr;
    spa_hook coreHook{};
    spa_hook registryHook{};
    spa_hook streamHook{};
    spa_source *retry = nullptr;
    spa_source *idleClock = nullptr;

    std::atomic<State> state{State::Connecting};
    std::atomic<bool> everPlayed{false};
    bool firstDecided = false; // under decidedLock
    std::mutex decidedLock;
    std::condition_variable decided;

    // One renderer at a time: the graph's thread or the silent clock.
    std::mutex renderLock;
    std::atomic<int64_t> lastProcess{0}; // steady ns of the graph's last request
    std::atomic<int> cycleFrames{0};     // the graph's cycle in frames of our rate
    std::atomic<spa_io_position *> position{nullptr}; // the graph's clock, read in the cycle

    // The loop's thread only.
    int syncSeq = -1;
    bool sinkSeen = false;
    int reportedCycle = 0;
    int64_t idleFrom = 0;
    double idleCarry = 0;
    std::vector<float> scratch;

    void setState(State s)
    {
        if (state.exchange(s) != s && changed)
            changed();
    }
    // The first attempt found a server with a sink, or none.
    void decide()
    {
        {
            std::lock_guard<std::mutex> lock(decidedLock);
            firstDecided = true;
        }
        decided.notify_all();
    }
    void armRetry()
    {
        timespec when = afterMs(kRetryMs);
        pw_loop_update_timer(pw_thread_loop_get_loop(loop), retry, &when, nullptr, false);
    }

    void connect();
    void dropConnection();
    void lost();
    void startStream();
    void idleTick();

    static void coreDone(void *self, uint32_t id, int seq);
    static void coreError(void *self, uint32_t id, int seq, int res, const char *message);
    static void global(void *self, uint32_t id, uint32_t permissions, const char *type, uint32_t version,
                       const spa_dict *props);
    static void streamState(void *self, pw_stream_state old, pw_stream_state now, const char *error);
    static void ioChanged(void *self, uint32_t id, void *area, uint32_t size);
    static void process(void *self);
    static void retryNow(void *self, uint64_t);
    static void idleNow(void *self, uint64_t);
};

void PipeWireOutput::Impl::connect()
{
    dropConnection();
    core = pw_context_connect(context, nullptr, 0);
    if (!core) {
        lost();
        return;
    }
    static const pw_core_events coreEvents = [] {
        pw_core_events e{};
        e.version = PW_VERSION_CORE_EVENTS;
        e.done = &Impl::coreDone;
        e.error = &Impl::coreError;
        return e;
    }();
    static const pw_registry_events registryEvents = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = &Impl::global;
        return e;
    }();
    pw_core_add_listener(core, &coreHook, &coreEvents, this);
    registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry, &registryHook, &registryEvents, this);
    sinkSeen = false;
    // Every object the server has is announced before this sync is done.
    syncSeq = pw_core_sync(core, PW_ID_CORE, 0);
}

void PipeWireOutput::Impl::dropConnection()
{
    if (stream) {
        spa_hook_remove(&streamHook);
        pw_stream_destroy(stream);
        stream = nullptr;
    }
    position = nullptr;
    if (registry) {
        spa_hook_remove(&registryHook);
        pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
        registry = nullptr;
    }
    if (core) {
        spa_hook_remove(&coreHook);
        pw_core_disconnect(core);
        core = nullptr;
    }
}

// No server, no sink, or the server went away: the silent clock renders on,
// and a new connection is tried soon. The old one is dropped then, outside
// its own callbacks.
void PipeWireOutput::Impl::lost()
{
    setState(State::NoServer);
    decide();
    armRetry();
}

void PipeWireOutput::Impl::startStream()
{
    pw_properties *props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                             PW_KEY_APP_NAME, "电子琴", PW_KEY_NODE_NAME, "dianziqin",
                                             PW_KEY_NODE_DESCRIPTION, "内置合成器", nullptr);
    pw_properties_setf(props, PW_KEY_NODE_LATENCY, "%d/%d", options.latencyFrames, options.sampleRate);
    stream = pw_stream_new(core, "内置合成器", props);
    if (!stream) {
        lost();
        return;
    }
    static const pw_stream_events streamEvents = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = &Impl::streamState;
        e.io_changed = &Impl::ioChanged;
        e.process = &Impl::process;
        return e;
    }();
    pw_stream_add_listener(stream, &streamHook, &streamEvents, this);

    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = uint32_t(options.sampleRate);
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    uint8_t buffer[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    const spa_pod *params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags =
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0)
        lost();
}

void PipeWireOutput::Impl::idleTick()
{
    const int cycle = cycleFrames;
    if (cycle != reportedCycle) {
        reportedCycle = cycle;
        std::fprintf(stderr, "音频输出：缓冲 %d 帧（%.1f 毫秒）\n", cycle, cycle * 1000.0 / options.sampleRate);
        if (changed)
            changed();
    }
    const int64_t now = steadyNanos();
    if (now - lastProcess < kGraphSilentNs) {
        idleFrom = now;
        idleCarry = 0;
        return;
    }
    std::lock_guard<std::mutex> lock(renderLock);
    idleCarry += double(now - idleFrom) * 1e-9 * options.sampleRate;
    idleFrom = now;
    while (idleCarry >= 1) {
        const int frames = std::min(int(idleCarry), int(scratch.size() / 2));
        render(scratch.data(), frames);
        idleCarry -= frames;
    }
}

void PipeWireOutput::Impl::coreDone(void *self, uint32_t id, int seq)
{
    auto *d = static_cast<Impl *>(self);
    if (id != PW_ID_CORE || seq != d->syncSeq || d->stream)
        return;
    // A server with no audio sink serves something else (PipeWire also runs
    // for screen sharing beside another sound server).
    if (d->sinkSeen)
        d->startStream();
    else
        d->lost();
    d->decide();
}

void PipeWireOutput::Impl::coreError(void *self, uint32_t id, int, int res, const char *)
{
    // An error of the connection itself (the server went away).
    if (id == PW_ID_CORE && res == -EPIPE)
        static_cast<Impl *>(self)->lost();
}

void PipeWireOutput::Impl::global(void *self, uint32_t, uint32_t, const char *type, uint32_t, const spa_dict *props)
{
    if (!props || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0)
        return;
    const char *kind = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
    if (kind && std::strcmp(kind, "Audio/Sink") == 0)
        static_cast<Impl *>(self)->sinkSeen = true;
}

void PipeWireOutput::Impl::streamState(void *self, pw_stream_state, pw_stream_state now, const char *)
{
    auto *d = static_cast<Impl *>(self);
    switch (now) {
    case PW_STREAM_STATE_STREAMING:
        d->everPlayed = true;
        d->setState(State::Playing);
        break;
    case PW_STREAM_STATE_PAUSED:
        // Connected, but no longer run by the graph (its sink went away):
        // it plays again when the session manager links it anew.
        if (d->state == State::Playing)
            d->setState(State::Connecting);
        break;
    case PW_STREAM_STATE_ERROR:
    case PW_STREAM_STATE_UNCONNECTED:
        d->lost();
        break;
    default:
        break;
    }
}

void PipeWireOutput::Impl::ioChanged(void *self, uint32_t id, void *area, uint32_t)
{
    if (id == SPA_IO_Position)
        static_cast<Impl *>(self)->position = static_cast<spa_io_position *>(area);
}

// The graph's realtime thread: nothing here may wait or allocate.
void PipeWireOutput::Impl::process(void *self)
{
    auto *d = static_cast<Impl *>(self);
    pw_buffer *b = pw_stream_dequeue_buffer(d->stream);
    if (!b)
        return;
    spa_data &data = b->buffer->datas[0];
    auto *out = static_cast<float *>(data.data);
    if (!out) {
        pw_stream_queue_buffer(d->stream, b);
        return;
    }
    constexpr int stride = 2 * sizeof(float);
    int frames = int(data.maxsize / stride);
    if (b->requested > 0)
        frames = std::min(frames, int(b->requested));
    if (d->renderLock.try_lock()) {
        d->render(out, frames);
        d->renderLock.unlock();
    } else {
        // The silent clock is handing over: this cycle is silent.
        std::memset(out, 0, size_t(frames) * stride);
    }
    data.chunk->offset = 0;
    data.chunk->stride = stride;
    data.chunk->size = uint32_t(frames * stride);
    pw_stream_queue_buffer(d->stream, b);
    d->lastProcess = steadyNanos();
    if (const spa_io_position *p = d->position.load(std::memory_order_relaxed); p && p->clock.rate.denom > 0)
        d->cycleFrames = int(p->clock.duration * uint64_t(d->options.sampleRate) / p->clock.rate.denom);
}

void PipeWireOutput::Impl::retryNow(void *self, uint64_t)
{
    static_cast<Impl *>(self)->connect();
}

void PipeWireOutput::Impl::idleNow(void *self, uint64_t)
{
    static_cast<Impl *>(self)->idleTick();
}

PipeWireOutput::PipeWireOutput(const Options &options, Render render, std::function<void()> changed)
    : d(std::make_unique<Impl>())
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
    d->options = options;
    d->render = std::move(render);
    d->changed = std::move(changed);
    d->scratch.resize(2 * 1024);
    d->loop = pw_thread_loop_new("dzq-audio", nullptr);
    if (!d->loop) {
        d->state = State::NoServer;
        d->decide();
        return;
    }
    // The realtime configuration raises the graph's thread; it also lowers
    // the nice level of the thread that creates the context, which is the
    // caller's and keeps its own.
    const int nice = getpriority(PRIO_PROCESS, 0);
    d->context = pw_context_new(pw_thread_loop_get_loop(d->loop),
                                pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    setpriority(PRIO_PROCESS, 0, nice);
    if (!d->context) {
        d->state = State::NoServer;
        d->decide();
        return;
    }
    pw_loop *l = pw_thread_loop_get_loop(d->loop);
    pw_thread_loop_lock(d->loop);
    d->retry = pw_loop_add_timer(l, &Impl::retryNow, d.get());
    d->idleClock = pw_loop_add_timer(l, &Impl::idleNow, d.get());
    d->idleFrom = steadyNanos();
    timespec tick = afterMs(kIdleTickMs);
    pw_loop_update_timer(l, d->idleClock, &tick, &tick, false);
    d->connect();
    pw_thread_loop_unlock(d->loop);
    if (pw_thread_loop_start(d->loop) < 0) {
        pw_thread_loop_lock(d->loop);
        d->dropConnection();
        pw_thread_loop_unlock(d->loop);
        d->state = State::NoServer;
        d->decide();
    }
}

PipeWireOutput::~PipeWireOutput()
{
    if (!d->loop)
        return;
    pw_thread_loop_lock(d->loop);
    d->changed = nullptr;
    d->dropConnection();
    pw_loop *l = pw_thread_loop_get_loop(d->loop);
    for (spa_source *source : {d->retry, d->idleClock})
        if (source)
            pw_loop_destroy_source(l, source);
    pw_thread_loop_unlock(d->loop);
    pw_thread_loop_stop(d->loop);
    if (d->context)
        pw_context_destroy(d->context);
    pw_thread_loop_destroy(d->loop);
}

PipeWireOutput::State PipeWireOutput::waitForFirstAttempt(int ms)
{
    std::unique_lock<std::mutex> lock(d->decidedLock);
    d->decided.wait_for(lock, std::chrono::milliseconds(ms), [this] { return d->firstDecided; });
    return d->state;
}

PipeWireOutput::State PipeWireOutput::state() const { return d->state; }
bool PipeWireOutput::everPlayed() const { return d->everPlayed; }

QString PipeWireOutput::socketPath()
{
    // libpipewire's own order: the remote's name (or a full path), in the
    // first runtime folder that is set.
    QString name = qEnvironmentVariable("PIPEWIRE_REMOTE", QStringLiteral("pipewire-0"));
    if (name.startsWith(QLatin1Char('/')))
        return name;
    for (const char *folder : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"})
        if (!qEnvironmentVariableIsEmpty(folder))
            return qEnvironmentVariable(folder) + QLatin1Char('/') + name;
    return QString();
}

bool PipeWireOutput::socketPresent()
{
    const QString path = socketPath();
    return !path.isEmpty() && QFileInfo(path).exists();
}

} // namespace dzq
