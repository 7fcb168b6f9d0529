/*
 * Carries out the editor's measure operations on the Song tables. Measure m occupies steps S*m ..
 * S*m+S-1 of StepArr, MeasureArr holds each line's text per measure, and NoteArr holds the codes
 * for melody lines. Entry functions write cells and then rebuild or store the line text; clearing
 * and inserting blank whole measures. The time-signature helpers rebuild the texts and compute a
 * song length that still reaches every written cell. Every function that writes a single measure
 * first checks measureFits, so no write lands past the tables.
 */
#include "editor/core/MeasureEditing.h"

#include <algorithm>

namespace dzq {

namespace {

const QString Hold = QStringLiteral("--");
const QString NoHit = QStringLiteral("-");

// The line text of a line in measure m from its cells with the fillers in
// place of empty cells; empty when no cell of the line is written (m must fit).
QString filledLineText(const Song &song, int line, int first, int steps)
{
    const auto &cells = song.StepArr[std::size_t(line)];
    bool written = false;
    QString text;
    text.reserve(2 * steps);
    for (int t = first; t < first + steps; ++t) {
        const QString &cell = cells[std::size_t(t)];
        written = written || !cell.isEmpty();
        if (isMelodyLine(line))
            text += melodyCellText(cell);
        else
            text += cell.isEmpty() ? NoHit : cell;
    }
    return written ? text : QString();
}

} // namespace

bool measureFits(int measure, int stepMax)
{
    // Negative measures are rejected as well as those past the capacity.
    return measure >= 0 && measure <= lastMeasureThatFits(stepsPerMeasure(stepMax));
}

int playLastStep(int totalMeasures, int stepMax)
{
    // For example, total 3 with stepMax 15 gives 16*3 + 15 = 63, the last step of measure 3.
    return stepsPerMeasure(stepMax) * totalMeasures + stepMax;
}

QString barsCaption(int measure)
{
    // Each editor measure is captioned as two bars, 2m+1 and 2m+2.
    return QStringLiteral("实际小节数是(%1-%2)小节").arg(2 * measure + 1).arg(2 * measure + 2);
}

QString melodyCellText(const QString &cell)
{
    if (cell.isEmpty())
        return Hold;
    if (cell.size() == 1)
        return cell + QLatin1Char('-');
    return cell;
}

QString enterMelodyLine(Song &song, int line, int measure, int stepMax, const QString &typed)
{
    const int s = stepsPerMeasure(stepMax);
    // Upper-casing happens before padding. With S = 16, "c4" becomes "C4" followed by 30 "-".
    QString text = typed.toUpper();
    if (text.size() < 2 * s)
        text += QString(2 * s - text.size(), QLatin1Char('-'));
    // The padded text is returned even when nothing is stored, so the box still shows it.
    if (!isMelodyLine(line) || !measureFits(measure, stepMax))
        return text;
    const auto l = std::size_t(line);
    song.MeasureArr[l][std::size_t(measure)] = text;
    // Only the first 2S characters reach the cells; any extra characters live only in the line
    // text. Every cell is two characters because of the padding.
    for (int k = 0; k < s; ++k) {
        const auto t = std::size_t(s * measure + k);
        song.StepArr[l][t] = text.mid(2 * k, 2);
        song.NoteArr[l][t] = SYYPSB(song.StepArr[l][t]);
    }
    return text;
}

void enterPercussionStep(Song &song, int line, int measure, int stepMax, int step, bool ticked)
{
    const int s = stepsPerMeasure(stepMax);
    // The step must lie in 0..S-1, and only percussion lines are accepted.
    if (!isPercussionLine(line) || !measureFits(measure, stepMax) || step < 0 || step >= s)
        return;
    auto &cells = song.StepArr[std::size_t(line)];
    const int first = s * measure;
    cells[std::size_t(first + step)] = ticked ? QStringLiteral("O") : NoHit;
    // Filling the empty cells of the measure means no cell of the line is left empty before its
    // text is rebuilt.
    for (int t = first; t < first + s; ++t)
        if (cells[std::size_t(t)].isEmpty())
            cells[std::size_t(t)] = NoHit;
    song.MeasureArr[std::size_t(line)][std::size_t(measure)] = measureLineText(song, line, measure, s);
}

void clearMeasure(Song &song, int measure, int stepMax)
{
    // A measure outside the capacity is left alone. Only line texts, cells and melody codes are
    // cleared; MeasureHead and the other per-measure strings are kept.
    if (!measureFits(measure, stepMax))
        return;
    const int s = stepsPerMeasure(stepMax);
    for (int line = 0; line < SongLineCount; ++line) {
        const auto l = std::size_t(line);
        song.MeasureArr[l][std::size_t(measure)].clear();
        for (int t = s * measure; t < s * (measure + 1); ++t) {
            song.StepArr[l][std::size_t(t)].clear();
            if (isMelodyLine(line))
                song.NoteArr[l][std::size_t(t)] = HoldCode;
        }
    }
}

std::optional<int> insertMeasure(Song &song, int curMeasure, int stepMax)
{
    const int inserted = curMeasure + 1;
    // The song grows only when it ends at or before the new measure. With TotalMeasures 2 and
    // curMeasure 2, inserted is 3 and total becomes 4; with TotalMeasures 5, total stays 5 and
    // measure 3 is overwritten.
    const int total = song.TotalMeasures <= inserted ? inserted + 1 : song.TotalMeasures;
    // Both checks come before any change, so a nullopt result leaves the song untouched.
    if (curMeasure < 0 || !measureFits(inserted, stepMax) || !measureFits(total, stepMax))
        return std::nullopt;
    clearMeasure(song, inserted, stepMax);
    song.TotalMeasures = total;
    return inserted;
}

MeasureCountAnswer parseMeasureCountAnswer(const QString &answer, int stepMax)
{
    MeasureCountAnswer result;
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return result;
    const int last = lastMeasureThatFits(stepsPerMeasure(stepMax));
    // Only plain digits pass this check, so "+5", "-1", "1.5" and "5x" all lead to the message.
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool ok = false;
    // The 9-digit limit keeps the value inside int (at most 999,999,999), so the later cast cannot
    // overflow. A non-digit answer gets -1 with ok false.
    const qlonglong v = digits && text.size() <= 9 ? text.toLongLong(&ok) : -1;
    // "0" and "000" both give neither a count nor a message.
    if (ok && v == 0)
        return result;
    if (ok && v >= 1 && v <= last)
        result.count = int(v);
    else
        result.message = QStringLiteral("请输入1到%1之间的整数！小节总数没有改变。").arg(last);
    return result;
}

void clearAll(Song &song, MeasureStrings &strings)
{
    for (int line = 0; line < SongLineCount; ++line) {
        const auto l = std::size_t(line);
        // All steps are cleared, not just those of the current time signature.
        for (QString &cell : song.StepArr[l])
            cell.clear();
        for (QString &text : song.MeasureArr[l])
            text.clear();
        if (isMelodyLine(line))
            song.NoteArr[l].fill(HoldCode);
    }
    for (auto *table : {&strings.MeasureHead, &strings.MeasureFx, &strings.MeasureDepth, &strings.MeasureKey,
                        &strings.MeasureTempo})
        for (QString &text : *table)
            text.clear();
    song.TotalMeasures = 0;
}

void rebuildLineTexts(Song &song, int stepMax)
{
    const int s = stepsPerMeasure(stepMax);
    // Every measure up to the capacity is rebuilt, whether or not it lies past TotalMeasures.
    const int last = lastMeasureThatFits(s);
    for (int line = 0; line < SongLineCount; ++line)
        for (int m = 0; m <= last; ++m)
            song.MeasureArr[std::size_t(line)][std::size_t(m)] = filledLineText(song, line, s * m, s);
}

std::optional<int> songLengthForStepMax(const Song &song, int oldStepMax, int newStepMax)
{
    // Clamping end to SongStepCapacity - 1 keeps the backward scan inside StepArr.
    const int end = std::min(playLastStep(song.TotalMeasures, oldStepMax), SongStepCapacity - 1);
    int written = -1;
    for (int line = 0; line < SongLineCount; ++line) {
        const auto &cells = song.StepArr[std::size_t(line)];
        // Each line is scanned only down to the highest written step found so far, so written ends
        // as the highest written step up to end across all lines.
        for (int t = end; t > written; --t)
            if (!cells[std::size_t(t)].isEmpty()) {
                written = t;
                break;
            }
    }
    const int s = stepsPerMeasure(newStepMax);
    const int last = lastMeasureThatFits(s);
    // This is the index of the measure under the new S that holds that step: step 40 with S = 16
    // gives 2. With no written cell it is 0.
    const int needed = written < 0 ? 0 : written / s;
    if (needed > last)
        return std::nullopt;
    // With TotalMeasures 1, written step 40 and S = 16, the result is 2; a longer song is cut to
    // last only when nothing is written past it.
    return std::max(needed, std::min(song.TotalMeasures, last));
}

QString timeSignatureCapacityMessage(int stepMax)
{
    const int s = stepsPerMeasure(stepMax);
    return QStringLiteral("音乐太长，每小节%1步时放不下（最多只能编辑到软件第%2小节），节奏类型没有改变！")
        .arg(s)
        .arg(lastMeasureThatFits(s));
}

QString measureCapacityMessage(int stepMax)
{
    const int s = stepsPerMeasure(stepMax);
    return QStringLiteral("每小节%1步时音乐最多只能编辑到软件第%2小节，不能再增加小节！")
        .arg(s)
        .arg(lastMeasureThatFits(s));
}

} // namespace dzq
