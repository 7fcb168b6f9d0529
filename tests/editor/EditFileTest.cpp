// Edit files: the normalisation of saving, short lines, and every kind of
// damaged file refused before the song is touched.
#include "editor/core/EditFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace dzq;

namespace {

constexpr int Steps16 = 15;

// One measure of file lines: head, 7 melody lines of 2S and 5 percussion lines of S.
QStringList measureLines(const QString &head, int s)
{
    // With s = 16 this gives 13 lines: the head, 7 lines of 32 dashes and 5 of 16.
    QStringList lines{head};
    for (int i = 0; i < MelodyLineCount; ++i)
        lines << QString(2 * s, QLatin1Char('-'));
    for (int i = 0; i < PercussionLineCount; ++i)
        lines << QString(s, QLatin1Char('-'));
    return lines;
}

QStringList songLines(int measures, int s)
{
    QStringList lines;
    for (int m = 0; m < measures; ++m)
        lines += measureLines(QStringLiteral("%1").arg(m, 4, 10, QLatin1Char('0')), s);
    return lines;
}

} // namespace

TEST(EditFile, SavingNormalisesCellsAndNumbersBareMeasures)
{
    auto song = std::make_unique<Song>();
    auto strings = std::make_unique<MeasureStrings>();
    song->StepArr[0][0] = QStringLiteral("-");
    song->StepArr[0][1] = QStringLiteral("K"); // an odd line end of an earlier file
    song->StepArr[0][2] = QStringLiteral("0X"); // sorts before "1"
    song->StepArr[1][3] = QStringLiteral("TZ");
    song->StepArr[7][0] = QStringLiteral("--");
    song->StepArr[7][1] = QStringLiteral("O");
    song->StepArr[8][2] = QStringLiteral("o");
    // The save is prepared before the lines are built; the expectations below test the prepared
    // cells, not the raw ones.
    prepareEditFileSave(*song, *strings, Steps16);
    const QStringList lines = editFileLines(*song, *strings, Steps16);

    // Only measure 0 holds cells, so the file is one measure: the head and 12 lines.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("0000"));
    // The cell "-" and the cell "0X" both come out as "--", and "K" is padded to "K-".
    EXPECT_EQ(lines[1], QStringLiteral("--K---") + QString(26, QLatin1Char('-')));
    EXPECT_EQ(lines[2], QStringLiteral("------TZ") + QString(24, QLatin1Char('-')));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(lines[i].size(), 32);
    // On percussion lines a "--" step shrinks to "-", and the lower-case "o" is kept as it is.
    EXPECT_EQ(lines[8], QStringLiteral("-O--------------"));
    EXPECT_EQ(lines[9], QStringLiteral("--o-------------"));
    for (int i = 8; i <= 12; ++i)
        EXPECT_EQ(lines[i].size(), 16);

    // ".lnk" is appended in every case, even to a name that already has an extension or a dot in
    // its directory.
    EXPECT_EQ(editFileName(QStringLiteral("a")), QStringLiteral("a.lnk"));
    EXPECT_EQ(editFileName(QStringLiteral("a.abcd")), QStringLiteral("a.abcd.lnk"));
    EXPECT_EQ(editFileName(QStringLiteral("/x.y/a")), QStringLiteral("/x.y/a.lnk"));
}

TEST(EditFile, ShortAndEmptyLinesAreReadAsEmptyCells)
{
    // 26 lines, the second measure of an empty head, one melody cell, one
    // percussion step and empty lines to the end.
    QStringList lines = songLines(1, 16) << QString() << QStringLiteral("KC");
    lines += QStringList(6, QString()) << QStringLiteral("O");
    lines += QStringList(4, QString());
    const EditFileRead read = parseEditFile(lines);
    ASSERT_TRUE(read.song) << read.error.toStdString();
    EXPECT_EQ(read.song->totalMeasures, 1);

    auto song = std::make_unique<Song>();
    auto strings = std::make_unique<MeasureStrings>();
    loadEditFile(*song, *strings, *read.song);
    EXPECT_EQ(song->StepArr[0][16], QStringLiteral("KC"));
    for (int t = 17; t < 32; ++t) {
        EXPECT_EQ(song->StepArr[6][std::size_t(t)], QStringLiteral("--")) << t;
        EXPECT_EQ(song->NoteArr[6][std::size_t(t)], HoldCode) << t;
        EXPECT_TRUE(song->StepArr[11][std::size_t(t)].isEmpty()) << t;
    }
}

TEST(EditFile, DamagedFilesAreRefusedWithAMessage)
{
    struct Case {
        const char *what;
        QStringList lines;
    };
    QStringList longPercussion = songLines(2, 16);
    longPercussion[13 + 12] += QLatin1Char('-');
    QStringList blankInside = songLines(2, 16);
    // The blank line takes the place of the second measure's head and pushes everything after it
    // down, making 27 lines.
    blankInside.insert(13, QString());
    const Case cases[] = {
        {"empty", {}},
        {"first melody line of one cell", {QStringLiteral("0000"), QStringLiteral("KC")}},
        {"first melody line of 30 characters", measureLines(QStringLiteral("0000"), 15)},
        {"odd first melody line", [] { auto l = songLines(1, 16); l[1] += QLatin1Char('K'); return l; }()},
        {"missing lines", songLines(2, 16).mid(0, 25)},
        {"excess lines", songLines(1, 16) << QStringLiteral("0001")},
        {"long percussion line", longPercussion},
        {"blank line between measures", blankInside},
        {"blank lines after the last measure", songLines(2, 16) << QString() << QString()},
        {"past the capacity", songLines(626, 16)},
    };
    for (const Case &c : cases) {
        const EditFileRead read = parseEditFile(c.lines);
        EXPECT_FALSE(read.song) << c.what;
        EXPECT_FALSE(read.error.isEmpty()) << c.what;
    }
    // A 12-line file is one short of a measure, and the message gives that count.
    EXPECT_EQ(parseEditFile(songLines(1, 16).mid(0, 12)).error, QStringLiteral("文件有12行，不是每小节13行"));

    // The largest songs fit.
    EXPECT_TRUE(parseEditFile(songLines(625, 16)).song);

    // A file in GBK opens, its text kept.
    QTemporaryDir dir;
    QStringList gbkLines = songLines(1, 16);
    gbkLines[0] = QStringLiteral("第一小节的设置");
    QFile gbk(dir.filePath(QStringLiteral("gbk.lnk")));
    ASSERT_TRUE(gbk.open(QIODevice::WriteOnly));
    // The text is encoded as GBK with CRLF line ends, so reading it must decode GBK for the head
    // to match.
    gbk.write(QStringEncoder("GBK").encode(gbkLines.join(QStringLiteral("\r\n"))));
    gbk.close();
    const EditFileRead fromGbk = readEditFile(gbk.fileName());
    ASSERT_TRUE(fromGbk.song) << fromGbk.error.toStdString();
    EXPECT_EQ(fromGbk.song->measures[0][0], gbkLines[0]);
}
