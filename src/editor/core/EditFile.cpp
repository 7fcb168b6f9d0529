/*
 * Saves and opens the editor's edit file. Saving runs prepareEditFileSave to normalize the cells,
 * line texts and heads of the song. editFileLines then collects each measure's head and 12 line
 * texts in order, and writeEditFile writes them out. Opening runs readEditFile, which calls
 * parseEditFile to check the whole file into an EditFileSong without touching the tables; only
 * then does loadEditFile clear the tables and fill StepArr, NoteArr, MeasureArr, MeasureHead and
 * TotalMeasures. Both directions hold the song to lastMeasureThatFits for the step count.
 */
#include "editor/core/EditFile.h"

#include "editor/core/MeasureEditing.h"
#include "platform/FileLookup.h"
#include "platform/Numbers.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace dzq {

namespace {

// Cells are compared with QString ordering by UTF-16 codes, so the empty cell, "-", "--" and any
// cell starting with a code below '1' (such as "0" or a space) all sort before this and become
// fillers.
const QString SortsAfterFillers = QStringLiteral("1");

// The last measure a save reaches: TotalMeasures held to the step capacity.
int lastSavedMeasure(const Song &song, int stepMax)
{
    // For example, with TotalMeasures 700 and lastMeasureThatFits giving 624, the save stops at
    // measure 624.
    return std::min<int>(song.TotalMeasures, lastMeasureThatFits(stepsPerMeasure(stepMax)));
}

} // namespace

void prepareEditFileSave(Song &song, MeasureStrings &strings, int stepMax)
{
    const int s = stepsPerMeasure(stepMax);
    const int last = lastSavedMeasure(song, stepMax);
    for (int line = 0; line < SongLineCount; ++line) {
        auto &cells = song.StepArr[std::size_t(line)];
        // Covers every cell of measures 0..last; with s = 16 and last = 2 that is steps 0..47.
        for (int t = 0; t < s * (last + 1); ++t) {
            QString &cell = cells[std::size_t(t)];
            // A melody cell of two or more characters is kept as it is; a one-character one gets
            // "-" appended by melodyCellText.
            if (cell < SortsAfterFillers)
                cell = isMelodyLine(line) ? QStringLiteral("--") : QStringLiteral("-");
            else if (isMelodyLine(line))
                cell = melodyCellText(cell);
        }
        // Runs only after the cells of this line are normalized, so the rebuilt texts carry the
        // fillers rather than empty cells.
        for (int m = 0; m <= last; ++m)
            song.MeasureArr[std::size_t(line)][std::size_t(m)] = measureLineText(song, line, m, s);
    }
    for (int m = 0; m <= last; ++m) {
        QString &head = strings.MeasureHead[std::size_t(m)];
        // A head of 5 or more characters is kept untouched; measure 7 with a short head gets
        // "0007".
        if (head.size() < 5)
            head = decimalField(m, 4);
    }
}

QStringList editFileLines(const Song &song, const MeasureStrings &strings, int stepMax)
{
    QStringList lines;
    const int last = lastSavedMeasure(song, stepMax);
    for (int m = 0; m <= last; ++m) {
        lines << strings.MeasureHead[std::size_t(m)];
        for (int line = 0; line < SongLineCount; ++line)
            lines << song.MeasureArr[std::size_t(line)][std::size_t(m)];
    }
    return lines;
}

QString editFileName(const QString &chosen)
{
    return withSavedExtension(chosen, QStringLiteral(".lnk"));
}

bool writeEditFile(const QString &path, const Song &song, const MeasureStrings &strings, int stepMax,
                   QString *error)
{
    return writeTextFile(path, editFileLines(song, strings, stepMax), error);
}

EditFileRead parseEditFile(const QStringList &fileLines)
{
    EditFileRead read;
    // Every line counts, empty ones at the end too.
    const qsizetype n = fileLines.size();
    if (n == 0) {
        read.error = QStringLiteral("文件是空的");
        return read;
    }
    if (n < 2 || !(fileLines[1].size() == 32 || fileLines[1].size() == 48 || fileLines[1].size() == 64)) {
        read.error = QStringLiteral("第2行应是32、48或64个字符的旋律（每小节16、24或32步）");
        return read;
    }
    // For example, 48 characters give s = 24, so stepMax becomes 23.
    const int s = int(fileLines[1].size() / 2);
    // One extra blank line at the end makes the count miss the multiple, and the whole file is
    // refused.
    if (n % EditFileLinesPerMeasure != 0) {
        read.error = QStringLiteral("文件有%1行，不是每小节%2行").arg(n).arg(EditFileLinesPerMeasure);
        return read;
    }
    const int measures = int(n / EditFileLinesPerMeasure);
    // fits is a count of measures, one more than the last fitting index.
    const int fits = lastMeasureThatFits(s) + 1;
    if (measures > fits) {
        read.error = QStringLiteral("文件有%1个小节，每小节%2步时最多只能有%3个小节").arg(measures).arg(s).arg(fits);
        return read;
    }
    EditFileSong song;
    song.stepMax = s - 1;
    // totalMeasures is the highest index: 26 lines give 2 measures and totalMeasures 1.
    song.totalMeasures = measures - 1;
    song.measures.resize(std::size_t(measures));
    for (int m = 0; m < measures; ++m) {
        auto &measure = song.measures[std::size_t(m)];
        const int first = m * EditFileLinesPerMeasure;
        // A head of 4 characters or fewer is no settings record, whatever it
        // holds; a longer one is kept as it stands.
        measure[0] = fileLines[first];
        for (int line = 0; line < SongLineCount; ++line) {
            // A short line ends in empty cells; a longer one belongs to
            // another measure length, and its cells would be lost.
            const QString &text = fileLines[first + 1 + line];
            // Shorter lines are accepted; only text past 2S or S characters is refused. The
            // reported line number is 1-based, hence first + 2 + line.
            const int wanted = isMelodyLine(line) ? 2 * s : s;
            if (text.size() > wanted) {
                read.error = QStringLiteral("第%1行应最多有%2个字符，却有%3个").arg(first + 2 + line).arg(wanted).arg(text.size());
                return read;
            }
            measure[std::size_t(line + 1)] = text;
        }
    }
    // song is set only here, so every error return leaves it empty.
    read.song = std::move(song);
    return read;
}

EditFileRead readEditFile(const QString &path)
{
    EditFileRead read;
    const TextFileContent content = readTextFile(path);
    if (!content.ok) {
        read.error = content.error;
        return read;
    }
    // A read failure passes readTextFile's message on unchanged, while a parse failure gets the
    // path wrapped around it.
    read = parseEditFile(content.lines);
    if (!read.song)
        read.error = QStringLiteral("“%1”不是完整的编辑文件：%2。文件没有打开。").arg(path, read.error);
    return read;
}

void loadEditFile(Song &song, MeasureStrings &strings, const EditFileSong &file)
{
    // Clearing first ensures no cell or text of the earlier song survives beyond the file's
    // measures.
    clearAll(song, strings);
    const int s = stepsPerMeasure(file.stepMax);
    // This second limit covers an EditFileSong that did not come from parseEditFile and holds more
    // measures than fit.
    const int measures = std::min<int>(int(file.measures.size()), lastMeasureThatFits(s) + 1);
    for (int m = 0; m < measures; ++m) {
        const auto &texts = file.measures[std::size_t(m)];
        strings.MeasureHead[std::size_t(m)] = texts[0];
        for (int line = 0; line < SongLineCount; ++line) {
            const auto l = std::size_t(line);
            const QString &text = texts[l + 1];
            song.MeasureArr[l][std::size_t(m)] = text;
            for (int j = 0; j < s; ++j) {
                const auto t = std::size_t(s * m + j);
                if (isMelodyLine(line)) {
                    // mid past the end of a short text yields an empty string, which
                    // melodyCellText turns into "--"; an odd final character becomes that
                    // character plus "-".
                    song.StepArr[l][t] = melodyCellText(text.mid(2 * j, 2));
                    song.NoteArr[l][t] = SYYPSB(song.StepArr[l][t]);
                } else {
                    // A percussion cell past the end of a short text stays empty.
                    song.StepArr[l][t] = text.mid(j, 1);
                }
            }
        }
    }
    // An EditFileSong with no measures still gives TotalMeasures 0 rather than -1.
    song.TotalMeasures = std::max(0, measures - 1);
}

} // namespace dzq
