// The program itself as a user starts it: on a machine at its worst, and with
// its sound server going away and coming back while it runs.
#include "../devices/PrivateSoundServer.h"
#include "../devices/SynthRender.h"

#include "midi/HangingNotes.h"

#include "ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dzq;

TEST(ProgramProcess, StartsWithoutDataFolderOrAudioOutputAndKeepsRunning)
{
    DZQ_REQUIRE_SOUNDFONT();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    test::ProgramProcess program(env);
    QTemporaryDir &tmp = program.tmp;
    ASSERT_TRUE(tmp.isValid());
    // A plain file where the data folder's parent should be.
    ASSERT_TRUE(QFile(tmp.filePath(QStringLiteral("blocker"))).open(QIODevice::WriteOnly));
    const QString dataDir = tmp.filePath(QStringLiteral("blocker/数据"));
    const QString log = tmp.filePath(QStringLiteral("midi.log"));
    // A copy whose qt.conf sends Qt to a folder without translations.
    const QString copy = tmp.filePath(QStringLiteral("bin/dianziqin"));
    QFile conf(tmp.filePath(QStringLiteral("bin/qt.conf")));
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("bin")) && conf.open(QIODevice::WriteOnly) &&
                QFile::copy(QStringLiteral(DZQ_BINARY_DIR "/src/app/dianziqin"), copy));
    conf.write(QStringLiteral("[Paths]\nPlugins=%1\nTranslations=%2\n")
                   .arg(QLibraryInfo::path(QLibraryInfo::PluginsPath), tmp.filePath(QStringLiteral("bin")))
                   .toUtf8());
    conf.close();
    ASSERT_TRUE(program.start({QStringLiteral("--data-dir"), dataDir, QStringLiteral("--audio-driver"),
                               QStringLiteral("none"), QStringLiteral("--soundfont"), test::testSoundfont(),
                               QStringLiteral("--midi-log"), log},
                              copy));
    EXPECT_TRUE(program.mainWindowUp()) << program.errors.toStdString();
    EXPECT_TRUE(program.errors.contains(QStringLiteral("未使用音频输出"))) << program.errors.toStdString();
    EXPECT_TRUE(program.errors.contains(QStringLiteral("无法写入"))) << program.errors.toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(program.running());

    // The start-up's programs reached the synthesizer: the melody voices' 49, 9, 54.
    const MidiLogMessages sent = readMidiLogMessages(log);
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    for (const uint32_t change : {0x31C0u, 0x09C1u, 0x36C2u})
        EXPECT_NE(std::find(sent.msgs.begin(), sent.msgs.end(), change), sent.msgs.end()) << std::hex << change;
}

namespace {

// The program started on its default audio output, on a server of its own;
// label: the server it then plays through.
template <class Server> void statusFollowsTheServer(const QString &label)
{
    DZQ_REQUIRE_SOUNDFONT();
    Server server;
    if (!server.start())
        GTEST_SKIP() << "no " << label.toStdString() << " server can be started here (scripts/setup.sh test)";
    QProcessEnvironment env = server.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    test::ProgramProcess program(env);
    ASSERT_TRUE(program.start({QStringLiteral("--data-dir"), program.tmp.filePath(QStringLiteral("数据")),
                               QStringLiteral("--soundfont"), test::testSoundfont()}));
    const QString playing = QStringLiteral("内置合成器：声音由 %1 输出").arg(label);
    EXPECT_TRUE(program.says(playing, 1, 20000)) << program.errors.toStdString();
    server.stop();
    EXPECT_TRUE(program.says(QStringLiteral("声音服务器已断开"), 1, 5000)) << program.errors.toStdString();
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(program.says(playing, 2, 3000)) << program.errors.toStdString();
    EXPECT_TRUE(program.running());
}

} // namespace

TEST(ProgramProcess, ItsStatusFollowsTheSoundServerGoingAndComingBack)
{
    statusFollowsTheServer<test::PrivateServer>(QStringLiteral("PulseAudio"));
}

TEST(ProgramProcess, OnPipeWireItsStatusFollowsTheServerGoingAndComingBack)
{
    statusFollowsTheServer<test::PrivatePipeWire>(QStringLiteral("PipeWire"));
}
