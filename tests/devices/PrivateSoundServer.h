#pragma once
// A sound server for one test, in a runtime folder of its own, with a null
// sink ("vsink"), that the test stops and starts again: PulseAudio, or
// PipeWire with its session manager and PulseAudio layer. And a recording of
// its sink's monitor.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <numeric>

namespace dzq::test {

inline QStringList words(const QString &line) { return line.split(QLatin1Char(' ')); }

// Whether the command ends well within 2 s.
inline bool succeeds(const QProcessEnvironment &env, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    return p.waitForFinished(2000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Gives this process's variables `names` the values env has (unset where it
// has none) for the object's life.
struct ScopedEnv {
    ScopedEnv(const QProcessEnvironment &env, const QStringList &names) : names(names) { set(env); }
    ~ScopedEnv() { set(before); }
    void set(const QProcessEnvironment &from) const
    {
        for (const QString &name : names)
            from.contains(name) ? void(qputenv(name.toUtf8(), from.value(name).toUtf8())) : void(qunsetenv(name.toUtf8()));
    }
    const QProcessEnvironment before = QProcessEnvironment::systemEnvironment();
    const QStringList names;
};

// What both servers share: the folder, the environment that points at the
// server's PulseAudio interface, the recording.
class SoundServer {
public:
    QProcessEnvironment environment() const { return env_; }
    QString address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("pulse/native")); }

    // Loudness of the sink's monitor while play() runs and for ms after.
    double recordWhile(const std::function<void()> &play, int ms)
    {
        QProcess rec;
        rec.setProcessEnvironment(env_);
        rec.start(QStringLiteral("parecord"), words(QStringLiteral("--raw --format=float32le --channels=1 "
                                                                   "--rate=44100 --latency-msec=10 -d vsink.monitor")));
        if (!rec.waitForStarted(3000))
            return -1;
        // Recording starts once data flows; what came before the play is left.
        (void)QTest::qWaitFor([&] { return rec.waitForReadyRead(100) && !rec.readAllStandardOutput().isEmpty(); });
        play();
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            rec.waitForReadyRead(50);
            data += rec.readAllStandardOutput();
        }
        rec.terminate();
        rec.waitForFinished(2000);
        data += rec.readAllStandardOutput();
        const auto *samples = reinterpret_cast<const float *>(data.constData());
        const qsizetype count = data.size() / qsizetype(sizeof(float));
        const double sum = std::inner_product(samples, samples + count, samples, 0.0);
        return count ? std::sqrt(sum / double(count)) : 0.0;
    }

protected:
    SoundServer()
    {
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("pulse")));
        env_.insert(QStringLiteral("PULSE_SERVER"), address());
    }
    bool pactl(const QString &args) const { return succeeds(env_, QStringLiteral("pactl"), words(args)); }
    // Starts a server program, its output dropped.
    bool run(QProcess &daemon, const QString &program, const QStringList &args = {})
    {
        daemon.setProcessEnvironment(env_);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(QProcess::nullDevice());
        daemon.start(program, args);
        return daemon.waitForStarted(3000);
    }
    // As a crash or a session change would: the daemons are gone at once.
    static void kill(QProcess &daemon)
    {
        daemon.kill();
        daemon.waitForFinished(3000);
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

class PrivateServer : public SoundServer {
public:
    ~PrivateServer() { stop(); }
    // False when no server can be started here.
    bool start()
    {
        return run(server_, QStringLiteral("pulseaudio"),
                   words(QStringLiteral("--daemonize=no -n --exit-idle-time=-1 --disable-shm=yes "
                                        "--load=module-native-protocol-unix"))
                       << QStringLiteral("--load=module-null-sink sink_name=vsink")) &&
               QTest::qWaitFor([this] { return !running() || pactl(QStringLiteral("info")); }, 5000) && running();
    }
    void stop() { kill(server_); }

private:
    bool running() const { return server_.state() == QProcess::Running; }
    QProcess server_;
};

// With its own session bus for the session manager. Started without the
// session manager and the PulseAudio layer, it has no audio sink, like a
// PipeWire that runs only for screen sharing.
class PrivatePipeWire : public SoundServer {
public:
    PrivatePipeWire()
    {
        env_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.path());
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    }
    ~PrivatePipeWire()
    {
        stop();
        kill(bus_);
    }
    bool start(bool withSink = true)
    {
        if (bus_.state() == QProcess::NotRunning) {
            bus_.start(QStringLiteral("dbus-daemon"), words(QStringLiteral("--session --nofork --print-address=1")));
            if (!QTest::qWaitFor([this] { return bus_.canReadLine(); }, 3000))
                return false;
            env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus_.readLine()).trimmed());
        }
        const QString socket = dir_.filePath(QStringLiteral("pipewire-0"));
        QFile::remove(socket); // what a crash left
        if (!run(daemons_[0], QStringLiteral("pipewire")) || !QTest::qWaitFor([&] { return QFile::exists(socket); }))
            return false;
        return !withSink ||
               (run(daemons_[1], QStringLiteral("wireplumber")) && run(daemons_[2], QStringLiteral("pipewire-pulse")) &&
                QTest::qWaitFor([&] { return pactl(QStringLiteral("info")); }) &&
                pactl(QStringLiteral("load-module module-null-sink sink_name=vsink")) &&
                // The sink is announced a moment after the module is loaded.
                QTest::qWaitFor([&] { return pactl(QStringLiteral("set-default-sink vsink")); }));
    }
    void stop()
    {
        for (QProcess &daemon : daemons_)
            kill(daemon);
    }

private:
    QProcess bus_;
    QProcess daemons_[3]; // pipewire, wireplumber, pipewire-pulse
};

} // namespace dzq::test
