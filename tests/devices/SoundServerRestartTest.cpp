// The built-in synthesizer outlives its sound server, stopped and started again
// under it: while away the status says so and keys do not wait; back, the sound
// resumes within 2 s. PipeWire is played natively unless it has no audio sink.
#include "PrivateSoundServer.h"
#include "SynthRender.h"

#include "midi/devices/SynthDevice.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace dzq;
using namespace dzq::test;

namespace {

// The variables that point this process at a sound server.
const QStringList kServerVariables = {QStringLiteral("PULSE_SERVER"), QStringLiteral("PIPEWIRE_RUNTIME_DIR"),
                                      QStringLiteral("PIPEWIRE_REMOTE")};

SynthOptions serverOptions(const QString &driver)
{
    SynthOptions options;
    options.soundfont = testSoundfont();
    options.audioDriver = driver;
    return options;
}

// driver: what the synthesizer is told; label: the server it must then play
// through, its driver's name in lower case.
template <class Server> void restartUnderTheSynthesizer(const QString &driver, const QString &label)
{
    DZQ_REQUIRE_SOUNDFONT();
    Server server;
    if (!server.start())
        GTEST_SKIP() << "no " << label.toStdString() << " server can be started here (scripts/setup.sh test)";
    const QString plays = label.toLower();
    ScopedEnv pointed(server.environment(), kServerVariables);
    SynthDevice synth(serverOptions(driver));
    std::atomic<int> changes{0};
    synth.setStatusListener([&changes] { ++changes; });
    ASSERT_EQ(synth.open(), MidiOk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return synth.audioDriver() == plays; }, 3000))
        << synth.statusText().toStdString();
    // Rendering is the output's alone, also while it waits for the server.
    float frames[2 * 64];
    EXPECT_FALSE(synth.render(frames, 64));
    const auto strike = [&synth](uint32_t on) {
        return [&synth, on] {
            EXPECT_EQ(synth.send(on), MidiOk);
            QTest::qWait(400);
            EXPECT_EQ(synth.send(on & 0xFFFF), MidiOk);
        };
    };
    EXPECT_GT(server.recordWhile(strike(0x643C90), 600), 1e-3) << "sound before the restart";

    // The server goes away: the status says so, and keys are taken at once.
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return synth.audioDriver().isEmpty(); }, 3000));
    EXPECT_TRUE(synth.statusText().contains(QStringLiteral("声音服务器已断开"))) << synth.statusText().toStdString();
    EXPECT_GT(changes.load(), 0);
    EXPECT_FALSE(synth.render(frames, 64));
    QElapsedTimer keys;
    keys.start();
    for (int note = 60; note < 72; ++note) {
        EXPECT_EQ(synth.send(0x640090 + uint32_t(note) * 256), MidiOk);
        EXPECT_EQ(synth.send(0x000080 + uint32_t(note) * 256), MidiOk);
    }
    EXPECT_LT(keys.elapsed(), 50);

    // Back within 2 s of the server's return, and it sounds.
    ASSERT_TRUE(server.start());
    QElapsedTimer back;
    back.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return synth.audioDriver() == plays; }, 2000))
        << synth.statusText().toStdString();
    EXPECT_LT(back.elapsed(), 2000);
    EXPECT_TRUE(synth.statusText().contains(QStringLiteral("声音由 %1 输出").arg(label)))
        << synth.statusText().toStdString();
    EXPECT_GT(server.recordWhile(strike(0x644391), 600), 1e-3) << "sound after the restart";
    EXPECT_EQ(synth.close(), MidiOk);
}

} // namespace

TEST(SoundServer, SoundComesBackWhenTheServerRestarts)
{
    restartUnderTheSynthesizer<PrivateServer>(QStringLiteral("pulseaudio"), QStringLiteral("PulseAudio"));
}

TEST(SoundServer, PipeWireIsPlayedNativelyAndComesBackWhenItRestarts)
{
    restartUnderTheSynthesizer<PrivatePipeWire>(QString(), QStringLiteral("PipeWire"));
}

// A PipeWire that serves no sound (no audio sink) beside a PulseAudio server:
// the sound goes to PulseAudio; told to use PipeWire, the status says it
// reaches no server.
TEST(SoundServer, APipeWireWithoutAudioSinkIsPassedOver)
{
    DZQ_REQUIRE_SOUNDFONT();
    PrivatePipeWire video;
    PrivateServer pulse;
    if (!video.start(false) || !pulse.start())
        GTEST_SKIP() << "no PipeWire and PulseAudio servers can be started here";
    QProcessEnvironment env = video.environment();
    env.insert(QStringLiteral("PULSE_SERVER"), pulse.address());
    ScopedEnv pointed(env, kServerVariables);
    {
        SynthDevice synth(serverOptions(QString()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return synth.audioDriver() == QLatin1String("pulseaudio"); }, 3000))
            << synth.statusText().toStdString();
    }
    SynthDevice named(serverOptions(QStringLiteral("pipewire")));
    EXPECT_TRUE(named.audioDriver().isEmpty());
    EXPECT_TRUE(named.statusText().contains(QStringLiteral("音频驱动“pipewire”连接不到声音服务器")))
        << named.statusText().toStdString();
}
