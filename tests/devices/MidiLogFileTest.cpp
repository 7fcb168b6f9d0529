// The --midi-log file: the exact line format and its parser, lines reaching
// the file promptly while the program runs, nothing lost at the end.
#include "midi/devices/MidiLogFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace dzq;

namespace {

// A file that cannot be opened gives an empty list, so the poll below keeps waiting. Empty pieces
// are dropped, so the final newline adds no line.
std::vector<std::string> fileLines(const QString &path)
{
    QFile file(path);
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

// Each test gets its own temporary folder, removed when the test ends, and a log file with a
// non-ASCII name.
class LogFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("演奏.log"));
};

} // namespace

// Microseconds are written as seconds with exactly three decimals, for example 12345 as "12.345"
// and 7 as "0.007". The message is written as eight zero-padded uppercase hex digits, for example
// 0x99 as "00000099".
TEST(LogLine, FormatAndParseRoundTripAndOtherShapesAreRefused)
{
    const struct {
        int64_t micros;
        uint32_t msg;
        const char *line;
    } cases[] = {{12345, 0x00553C90, "12.345 00553C90"}, {0, 0xFFFFFFC0, "0.000 FFFFFFC0"},
                 {7, 0x99, "0.007 00000099"}, {1000000001, 0x7F7FEF, "1000000.001 007F7FEF"}};
    for (const auto &c : cases) {
        EXPECT_EQ(midiLogLine(c.micros, c.msg), c.line);
        const auto parsed = parseMidiLogLine(c.line);
        ASSERT_TRUE(parsed) << c.line;
        EXPECT_TRUE(parsed->micros == c.micros && parsed->msg == c.msg) << c.line;
    }
    // A trailing carriage return, as in a CRLF file, is still accepted.
    const auto crlf = parseMidiLogLine("3.250 00003C80\r");
    EXPECT_TRUE(crlf && crlf->micros == 3250);
    // Each of these is refused: a missing field, fewer than eight hex digits, not exactly three
    // decimals, a missing whole part, a comma, two spaces, lowercase or non-hex digits, a trailing
    // space, a sign, a leading letter, and seconds too large to fit.
    for (const char *line : {"", "12.345", "3.250 003C80\r", "12.34 00553C90", "12.3456 00553C90", ".345 00553C90",
                             "12,345 00553C90", "12.345  00553C90", "12.345 00553c90", "12.345 00553C9G",
                             "12.345 00553C90 ", "-1.000 00553C90", "x2.345 00553C90",
                             "99999999999999999999.000 00000090"})
        EXPECT_FALSE(parseMidiLogLine(line)) << '"' << line << '"';
}

TEST_F(LogFile, LinesReachTheFileWhileTheWriterRunsAndAnUnwritablePathIsReported)
{
    // The folder does not exist, so opening fails, an error text is kept, and record still returns
    // normally.
    MidiLogFile nowhere(dir.filePath(QStringLiteral("没有的文件夹/midi.log")));
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.errorString().isEmpty());
    nowhere.record(0x643C90); // harmless

    // A line already in the file must still be first afterwards, which shows the log appends.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("1.000 00003C80\n") == 15);
    old.close();
    MidiLogFile log(path);
    ASSERT_TRUE(log.isOpen());
    // The two clock readings bracket both records, so their timestamps must fall between them.
    const int64_t before = midiLogClockMicros();
    log.record(0x00553C90);
    log.record(0xFFFFFFC0);
    const int64_t after = midiLogClockMicros();

    // Poll: the writer delivers every few milliseconds.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> lines;
    // Polls every millisecond for up to 100 ms, until the old line and both new ones are in the
    // file.
    while ((lines = fileLines(path)).size() < 3 && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(lines.size(), 3u) << "not in the file within 100 ms";

    EXPECT_EQ(lines[0], "1.000 00003C80"); // appended, not overwritten
    const auto first = parseMidiLogLine(lines[1]), second = parseMidiLogLine(lines[2]);
    ASSERT_TRUE(first && second) << lines[1] << " / " << lines[2];
    EXPECT_TRUE(first->msg == 0x00553C90u && second->msg == 0xFFFFFFC0u) << lines[1] << " / " << lines[2];
    EXPECT_TRUE(before <= first->micros && first->micros <= second->micros && second->micros <= after);
}

TEST_F(LogFile, EverythingRecordedIsWrittenInOrderByTheEnd)
{
    constexpr int perThread = 20000;
    {
        // The log lives in this block, so its destructor has run before the file is read. Every
        // line must be there without any waiting.
        MidiLogFile log(path);
        ASSERT_TRUE(log.isOpen());
        // Two senders at once; each one's messages keep their order.
        auto send = [&log](uint32_t tag) {
            for (int i = 0; i < perThread; ++i)
                log.record(tag | uint32_t(i));
        };
        std::thread other(send, 0x01000000);
        send(0x02000000);
        other.join();
    }
    const std::vector<std::string> lines = fileLines(path);
    ASSERT_EQ(lines.size(), size_t(2 * perThread));
    // next is indexed by tag, 1 or 2. Element 0 is unused.
    int next[3] = {0, 0, 0};
    int64_t lastMicros = 0;
    for (const std::string &line : lines) {
        const auto entry = parseMidiLogLine(line);
        ASSERT_TRUE(entry) << line;
        const int tag = int(entry->msg >> 24);
        ASSERT_TRUE(tag == 1 || tag == 2) << line;
        // Order is checked per sender only, so the two senders' lines may interleave freely.
        ASSERT_EQ(int(entry->msg & 0xFFFFFF), next[tag]++) << line;
        // Timestamps never go backwards across the whole file.
        ASSERT_GE(entry->micros, lastMicros) << line;
        lastMicros = entry->micros;
    }
}
