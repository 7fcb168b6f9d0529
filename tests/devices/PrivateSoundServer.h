#pragma once
// A PulseAudio server, or a PipeWire server with its session manager and
// PulseAudio layer, with a null sink ("vsink") for one test, in a runtime
// folder of its own, that the test stops and starts again; and a recording of
// its sink's monitor.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace dzq::test {

// Loudness of the null sink's monitor while play() runs and for ms after, on
// the server that env points at.
inline double recordMonitor(const QProcessEnvironment &env, const std::function<void()> &play, int ms)
{
    QProcess rec;
    rec.setProcessEnvironment(env);
    rec.start(QStringLiteral("parecord"),
              {QStringLiteral("--raw"), QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
               QStringLiteral("--rate=44100"), QStringLiteral("--latency-msec=10"), QStringLiteral("-d"),
               QStringLiteral("vsink.monitor")});
    if (!rec.waitForStarted(3000))
        return -1;
    QByteArray data;
    QElapsedTimer flowing;
    flowing.start();
    while (data.isEmpty() && flowing.elapsed() < 5000) {
        rec.waitForReadyRead(100);
        data += rec.readAllStandardOutput();
    }
    data.clear();
    play();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        rec.waitForReadyRead(50);
        data += rec.readAllStandardOutput();
    }
    rec.terminate();
    rec.waitForFinished(2000);
    data += rec.readAllStandardOutput();
    std::vector<float> samples(size_t(data.size()) / sizeof(float));
    std::memcpy(samples.data(), data.constData(), samples.size() * sizeof(float));
    double sum = 0;
    for (float x : samples)
        sum += double(x) * x;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

// Whether the command ends well within 2 s.
inline bool succeeds(const QProcessEnvironment &env, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(2000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Waits, with events running, until done() or ms passed; whether done.
inline bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Sets this process's environment variables for the object's life.
class ScopedEnv {
public:
    explicit ScopedEnv(const QProcessEnvironment &env, const QStringList &names)
    {
        for (const QString &name : names) {
            const QByteArray key = name.toUtf8();
            saved_.push_back({key, qgetenv(key), qEnvironmentVariableIsSet(key)});
            if (env.contains(name))
                qputenv(key, env.value(name).toUtf8());
            else
                qunsetenv(key);
        }
    }
    ~ScopedEnv()
    {
        for (const auto &[key, value, had] : saved_)
            had ? void(qputenv(key, value)) : void(qunsetenv(key));
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    struct Saved {
        QByteArray key, value;
        bool had;
    };
    std::vector<Saved> saved_;
};

// Points the program's sound server address at another for the object's life.
struct ServerAddress : ScopedEnv {
    explicit ServerAddress(const QString &address) : ScopedEnv(pulseServer(address), {QStringLiteral("PULSE_SERVER")})
    {
    }
    static QProcessEnvironment pulseServer(const QString &address)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PULSE_SERVER"), address);
        return env;
    }
};

// A PulseAudio server of this test's own, in its own runtime folder.
class PrivateServer {
public:
    PrivateServer()
    {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("pulse")));
        env_.insert(QStringLiteral("PULSE_SERVER"), address());
    }
    ~PrivateServer() { stop(); }
    QString address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("pulse/native")); }

    // False when no server can be started here.
    bool start()
    {
        server_.setProcessEnvironment(env_);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
                       QStringLiteral("--log-level=0"), QStringLiteral("--load=module-native-protocol-unix"),
                       QStringLiteral("--load=module-null-sink sink_name=vsink")});
        if (!server_.waitForStarted(3000))
            return false;
        return waitUntil([this] { return server_.state() != QProcess::Running ||
                                          succeeds(env_, QStringLiteral("pactl"), {QStringLiteral("info")}); },
                         5000) &&
               server_.state() == QProcess::Running;
    }
    // As a crash or a session change would: the server is gone at once.
    void stop()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.kill();
        server_.waitForFinished(3000);
    }

    QProcessEnvironment environment() const { return env_; }

    // Loudness of the sink's monitor while play() runs and for ms after.
    double recordWhile(const std::function<void()> &play, int ms) { return recordMonitor(env_, play, ms); }

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess server_;
};

// A PipeWire server of this test's own, in its own runtime folder, with its
// own session bus for the session manager. With the session manager and the
// PulseAudio layer it serves sound like a desktop's; without them it has no
// audio sink, like a PipeWire that runs only for screen sharing.
class PrivatePipeWire {
public:
    PrivatePipeWire()
    {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.path());
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        env_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("pulse")));
        env_.insert(QStringLiteral("PULSE_SERVER"),
                    QStringLiteral("unix:") + dir_.filePath(QStringLiteral("pulse/native")));
    }
    ~PrivatePipeWire()
    {
        stop();
        bus_.kill();
        bus_.waitForFinished(3000);
    }
    QProcessEnvironment environment() const { return env_; }

    // False when no server can be started here.
    bool start(bool withSink = true)
    {
        if (bus_.state() == QProcess::NotRunning) {
            bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")});
            if (!bus_.waitForStarted(3000) || !waitUntil([this] { return bus_.canReadLine(); }, 3000))
                return false;
            env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus_.readLine()).trimmed());
        }
        QFile::remove(dir_.filePath(QStringLiteral("pipewire-0"))); // what a crash left
        if (!run(daemons_[0], QStringLiteral("pipewire")) ||
            !waitUntil([this] { return QFile::exists(dir_.filePath(QStringLiteral("pipewire-0"))); }, 5000))
            return false;
        if (!withSink)
            return true;
        const auto pactl = [this](const QStringList &args) { return succeeds(env_, QStringLiteral("pactl"), args); };
        return run(daemons_[1], QStringLiteral("wireplumber")) && run(daemons_[2], QStringLiteral("pipewire-pulse")) &&
               waitUntil([&] { return pactl({QStringLiteral("info")}); }, 5000) &&
               pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                      QStringLiteral("sink_name=vsink")}) &&
               // The sink is announced a moment after the module is loaded.
               waitUntil([&] { return pactl({QStringLiteral("set-default-sink"), QStringLiteral("vsink")}); }, 5000);
    }
    // As a crash would: the server and its companions are gone at once.
    void stop()
    {
        for (QProcess &daemon : daemons_) {
            daemon.kill();
            daemon.waitForFinished(3000);
        }
    }
    double recordWhile(const std::function<void()> &play, int ms) { return recordMonitor(env_, play, ms); }

private:
    bool run(QProcess &daemon, const QString &program)
    {
        daemon.setProcessEnvironment(env_);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(QProcess::nullDevice());
        daemon.start(program, {});
        return daemon.waitForStarted(3000);
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess bus_;
    QProcess daemons_[3]; // pipewire, wireplumber, pipewire-pulse
};

} // namespace dzq::test
