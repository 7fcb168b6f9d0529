// A damaged settings file is replaced by the default text, the user is told to
// start again and the program ends; nothing else of the user's changes, and
// the next start reads the default settings.
#include "FaultsSupport.h"

#include "keyboard/core/PatternLibrary.h"
#include "keyboard/core/SettingsFile.h"
#include "platform/AppPaths.h"
#include "platform/TextFile.h"
#include "shared/Shared.h"

#include <gtest/gtest.h>

using namespace dzq;
using namespace dzq::test;

namespace {

// The default settings text as the file holds it: CRLF added after the text, then UTF-8. Every
// damaged variant below is cut from these bytes.
QByteArray defaultFileBytes() { return (defaultSettingsText() + QStringLiteral("\r\n")).toUtf8(); }

// Splitting on '\n' leaves each line ending in '\r', so the replacement gets its '\r' back and the
// join restores CRLF. withLine(5, " vier ") swaps only the fifth line.
QByteArray withLine(int line, const QByteArray &text) // 1-based
{
    QList<QByteArray> lines = defaultFileBytes().split('\n');
    lines[line - 1] = text + '\r';
    return lines.join('\n');
}

// Keeps the first n lines, each still ending in '\r', and closes the last one with '\n'.
QByteArray firstLines(int n) { return defaultFileBytes().split('\n').mid(0, n).join('\n') + '\n'; }

} // namespace

TEST(DamagedSettings, AreReplacedByTheDefaultAndNothingElseIsTouched)
{
    // 700 bytes from a fixed formula, so this case is the same on every run.
    QByteArray garbage;
    for (int i = 0; i < 700; ++i)
        garbage += char((i * 37 + 11) % 256);
    QByteArray shortFile = defaultFileBytes();
    // Ends the bytes at the line break just before " 17 ", leaving a file that stops partway
    // through.
    shortFile.truncate(shortFile.indexOf("\r\n 17 ")); // cut in the keypad lines
    const std::pair<const char *, QByteArray> damages[] = {
        {"one line short", firstLines(52)},
        {"cut off half-way", shortFile},
        {"a word for a number", withLine(5, " vier ")},
        {"an instrument beyond the list", withLine(2, " 200 ")},
        {"a drum beyond the list", withLine(40, "-3 ")},
        {"bytes of no text", garbage},
        {"empty", QByteArray()},
    };

    // Each damage gets a fresh temporary folder, so one case's replaced file cannot carry into the
    // next.
    for (const auto &[what, bytes] : damages) {
        SCOPED_TRACE(what);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + QStringLiteral("/数据/");
        fillDataFolder(dir);
        // A pattern and a rhythm file stand for the user's own work, which must come through the
        // damaged settings untouched.
        ASSERT_TRUE(appendTextFile(dir + patternLibraryName(), {QStringLiteral("KCKEKGHCKGKEKCKE")}));
        putBytes(dir + scoreFolderName() + QStringLiteral("/我的节奏.bin"), "0502010307");
        const QString settings = settingsFilePath(dir);
        putBytes(settings, bytes);
        // lansheng.ini is left out here and after the run, so changedFiles judges only the other
        // files.
        FolderSnapshot before = snapshot(dir);
        before.remove(QStringLiteral("lansheng.ini"));

        {
            // The program lives only in this block; the settings file is checked after it is
            // destroyed.
            Program program(dir);
            ASSERT_TRUE(program.load());
            // load() alone keeps the damaged bytes; the error is met once the main window starts.
            EXPECT_EQ(bytesOf(settings), bytes) << "the start-up window leaves an existing file alone";
            ASSERT_NE(program.showMainWindow(), nullptr);
            EXPECT_EQ(program.settingsErrors, 1);
            ASSERT_EQ(program.env.messages.shown.size(), 1u);
            const ShownMessage &m = program.env.messages.shown[0];
            EXPECT_TRUE(m.kind == ShownMessage::TimedInfo && m.caption == QStringLiteral("提示") && m.timeoutMs == 5000);
            EXPECT_EQ(m.text, QStringLiteral("读取设置文件出错，软件需重新启动!"));
        }
        EXPECT_EQ(bytesOf(settings), defaultFileBytes());
        FolderSnapshot after = snapshot(dir);
        after.remove(QStringLiteral("lansheng.ini"));
        // The start picture is left out too, as the start-up may write it.
        after.remove(startPictureFileName());
        EXPECT_EQ(changedFiles(before, after), "");

        // Started again, the program reads the default settings.
        Program again(dir);
        Form1 *w = again.started();
        ASSERT_NE(w, nullptr);
        // The second start finds nothing wrong and shows no message.
        EXPECT_EQ(again.settingsErrors, 0);
        EXPECT_TRUE(again.env.messages.shown.empty());
        EXPECT_EQ(currentSettings(w->Check1->value()), defaultSettings());
    }
}

// One that cannot be replaced would be met again: the user is told which file it is.
TEST(DamagedSettings, ThatCannotBeReplacedAreNamed)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/数据/");
    fillDataFolder(dir);
    const QString settings = settingsFilePath(dir);
    // Only the first twenty lines of the default file, too few to read as settings.
    putBytes(settings, firstLines(20));
    const FolderSnapshot before = snapshot(dir);
    // Read-only, the folder keeps the replacement from being written; where the probe can still
    // write, the test is skipped.
    UnwritableFolders readOnly({dir});
    if (!readOnly.ok())
        GTEST_SKIP() << "the folder stays writable here";

    Program program(dir);
    ASSERT_NE(program.started(), nullptr);
    EXPECT_EQ(program.settingsErrors, 1);
    const QStringList texts = program.env.messages.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("读取设置文件出错，软件需重新启动!")));
    // The settings file's path appears in exactly one message, so the user learns which file it
    // is.
    EXPECT_EQ(texts.filter(settings).size(), 1) << texts.join('|').toStdString();
    // Nothing in the folder changes, the damaged file included.
    EXPECT_EQ(changedFiles(before, snapshot(dir)), "");
}
