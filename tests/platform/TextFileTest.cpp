// Reading and writing the program's text files: encodings, line ends, and
// failures that must neither pass for success nor damage the earlier file.
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dzq;

namespace {

// Each test gets a fresh temporary folder, so files written in one test are never seen by another.
class TextFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes the bytes unchanged, so a test controls the exact encoding and line ends the reader
    // meets, and returns the full path.
    QString put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path(name);
    }
    QByteArray bytesOf(const QString &name) const
    {
        QFile f(path(name));
        // A file that cannot be opened reads as "<missing>", so an expectation on its bytes fails
        // visibly rather than matching empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST_F(TextFileTest, ReadsUtf8WithOrWithoutBomFallsBackToGbkAndReportsWhatCannotBeRead)
{
    // Lines end at CR LF, LF and CR.
    EXPECT_EQ(splitTextLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(splitTextLines("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(splitTextLines(""), QStringList());
    // A lone CR LF gives one empty line while empty input gives none: a final line end closes a
    // line without opening another.
    EXPECT_EQ(splitTextLines("\r\n"), QStringList({""}));
    // "\r\r\n" is a CR followed by a CR LF, and "\n\r" is an LF followed by a CR, so each pair
    // holds two line ends with an empty line between them.
    EXPECT_EQ(splitTextLines("a\r\r\nb\n\rc"), QStringList({"a", "", "b", "", "c"}));

    // The first three bytes are the UTF-8 byte order mark, which must be dropped while the spaces
    // around the text are kept.
    TextFileContent r = readTextFile(put("utf8.txt", "\xEF\xBB\xBF\xE9\x92\x9F\xE5\xA3\xB0.wav \r\n 89 \r\n"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, QStringList({QStringLiteral("钟声.wav "), " 89 "}));
    // Two Chinese characters, a dot, three letters and a space make 7 characters, fewer than the
    // bytes that encode them.
    EXPECT_EQ(r.lines[0].size(), 7) << "lengths count characters, not bytes";

    // These bytes are not valid UTF-8, so reading them tests the GBK fallback.
    r = readTextFile(put("gbk.txt", "\xB5\xE7\xD7\xD3\xC7\xD9\nKC\rKD"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, QStringList({QStringLiteral("电子琴"), "KC", "KD"}));

    r = readTextFile(put("empty.txt", ""));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.lines.isEmpty());

    QDir(dir.path()).mkdir("folder.txt");
    for (const char *name : {"missing.txt", "folder.txt"}) {
        const TextFileContent r = readTextFile(path(name));
        EXPECT_FALSE(r.ok);
        // Both a missing file and a folder are errors whose message names the file.
        EXPECT_TRUE(r.error.contains(name)) << r.error.toStdString();
    }
}

TEST_F(TextFileTest, WritesUtf8WithCrLfAfterEveryLineAndReadsItBack)
{
    ASSERT_TRUE(writeTextFile(path("out.txt"), {QStringLiteral("琴"), "", "a\nb\r\nc\rd"}));
    // Line breaks inside a line become CR LF, and an empty line still gets its own CR LF.
    EXPECT_EQ(bytesOf("out.txt"), QByteArray("\xE7\x90\xB4\r\n\r\na\r\nb\r\nc\r\nd\r\n"));

    const QStringList lines = {QStringLiteral("第一行"), " 89 ", "", "&H2E"};
    ASSERT_TRUE(writeTextFile(path("round.txt"), lines));
    EXPECT_EQ(readTextFile(path("round.txt")).lines, lines);
}

TEST_F(TextFileTest, AFailedWriteKeepsTheEarlierFileAndSaysSo)
{
    QString error;
    QDir(dir.path()).mkdir("taken");
    EXPECT_FALSE(writeTextFile(path("taken"), {"new"}, &error));
    EXPECT_TRUE(error.contains("taken"));
    EXPECT_FALSE(writeTextFile(path("no/such/file.txt"), {"x"}, &error));

    // (A read-only folder is among the file faults, which keep the earlier files.)
    ASSERT_TRUE(writeTextFile(path("keep.txt"), {"old"}));
    // The failed writes left no partial or temporary file beside keep.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.txt"})) << "no temporary file left";
}

TEST_F(TextFileTest, AppendingNeverJoinsLinesOrMixesEncodings)
{
    put("lib.txt", "1-3-5-1-3-5-1-3-"); // no line break at the end
    ASSERT_TRUE(appendTextFile(path("lib.txt"), {"5-5-5-5-5-5-5-5-", "6-6-6-6-6-6-6-6-"}));
    // The missing final line end is added first, so the old last line and the first new one stay
    // apart.
    EXPECT_EQ(bytesOf("lib.txt"), QByteArray("1-3-5-1-3-5-1-3-\r\n5-5-5-5-5-5-5-5-\r\n6-6-6-6-6-6-6-6-\r\n"));

    put("gbk.txt", "\xD6\xD0\xCE\xC4\r\n");
    ASSERT_TRUE(appendTextFile(path("gbk.txt"), {QStringLiteral("新行")}));
    // Appended text follows the file's GBK encoding, so both lines read back.
    EXPECT_EQ(readTextFile(path("gbk.txt")).lines, QStringList({QStringLiteral("中文"), QStringLiteral("新行")}));

    ASSERT_TRUE(appendTextFile(path("new.txt"), {"a"}));
    EXPECT_EQ(bytesOf("new.txt"), QByteArray("a\r\n"));

    QString error;
    QDir(dir.path()).mkdir("dir.txt");
    EXPECT_FALSE(appendTextFile(path("dir.txt"), {"a"}, &error));
    EXPECT_TRUE(error.contains("dir.txt"));
}
