/*
 * Encodes and decodes the 60-character per-measure settings record kept in MeasureHead, and builds
 * MIDI short messages for the editor. The record holds the measure number in 4 decimal digits,
 * then a 2-hex program and a 2-hex volume for each of the 12 lines, then depth, the vibrato and
 * crescendo flags, key and tempo. buildMeasureRecord writes it and storeMeasureSettings stores it
 * along with its key, tempo, effect and depth slices. decodeMeasureRecord reverses the encoding
 * and refuses the whole record on any bad field; takeMeasureRecord decodes a head and refreshes
 * only its key and tempo strings.
 */
#include "editor/core/MeasureRecord.h"

#include "midi/MidiOut.h"
#include "platform/Numbers.h"
#include "shared/Shared.h"

#include <algorithm>
#include <cmath>

namespace dzq {

namespace {

// Character positions (0-based) of the fields.
constexpr int ProgramAt = 4;  // + 4i
constexpr int VolumeAt = 6;   // + 4i
constexpr int DepthAt = 52;
constexpr int VibratoAt = 54;
constexpr int CrescendoAt = 55;
constexpr int KeyAt = 56;
constexpr int TempoAt = 58;

// This melody program field marks a silent line.
constexpr int SilentField = 0xFF;
constexpr int MaxProgram = 127;
constexpr int KeyCount = 12;
constexpr int MaxTempo = 255;
constexpr int FullExpression = 120;
constexpr int VibratoLevel = 120;

// Packs a controller-change status 0xB0 + channel with the controller number and value.
uint32_t controller(int channel, int number, int value) { return packShortMsg(0xB0 + channel, number, value); }

std::optional<int> hexPair(QStringView record, int at)
{
    return parseHexField(record.mid(at, 2));
}

std::optional<int> decimalPair(QStringView record, int at)
{
    return parseDecimalField(record.mid(at, 2));
}

std::optional<bool> flag(QChar c)
{
    // Only '0' and '1' are flags; any other character refuses the record.
    if (c == u'0' || c == u'1')
        return c == u'1';
    return std::nullopt;
}

QString flagText(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QString buildMeasureRecord(int measure, const MeasureSettings &s)
{
    QString record = decimalField(std::clamp(measure, 0, SongMeasureCapacity - 1), 4);
    for (int i = 0; i < SongLineCount; ++i) {
        const int program = s.programs[std::size_t(i)];
        int field = 0;
        if (isMelodyLine(i))
            field = program >= 0 && program <= MaxProgram ? program : SilentField;
        else
            field = std::clamp(program, 0, PercussionListCount - 1);
        record += hexField(field, 2);
        record += hexField(std::clamp(s.volumes[std::size_t(i)], 0, MaxRecordVolume), 2);
    }
    // Depth is shifted by MaxDepth so it is stored without a sign: -MaxDepth is stored as 0 and 0
    // as MaxDepth.
    record += decimalField(std::clamp(s.depth, -MaxDepth, MaxDepth) + MaxDepth, 2);
    record += flagText(s.vibrato) + flagText(s.crescendo);
    record += decimalField(std::clamp(s.key, 0, KeyCount - 1), 2);
    // Tempo is held to 1..255 so it always fits in two hex digits.
    record += hexField(std::clamp(s.tempo, 1, MaxTempo), 2);
    return record;
}

void storeMeasureSettings(MeasureStrings &strings, int measure, const MeasureSettings &settings)
{
    if (measure < 0 || measure >= SongMeasureCapacity)
        return;
    const QString record = buildMeasureRecord(measure, settings);
    const auto m = std::size_t(measure);
    // The slices are cut from the record just built, so they always agree with MeasureHead.
    // MeasureFx takes both flag characters.
    strings.MeasureKey[m] = record.mid(KeyAt, 2);
    strings.MeasureTempo[m] = record.mid(TempoAt, 2);
    strings.MeasureFx[m] = record.mid(VibratoAt, 2);
    strings.MeasureDepth[m] = record.mid(DepthAt, 2);
    strings.MeasureHead[m] = record;
}

std::optional<MeasureSettings> decodeMeasureRecord(QStringView record)
{
    // The length and the 4-digit measure number are checked before any field.
    if (record.size() != MeasureRecordLength || !parseDecimalField(record.first(4)))
        return std::nullopt;
    MeasureSettings s;
    for (int i = 0; i < SongLineCount; ++i) {
        const std::optional<int> program = hexPair(record, ProgramAt + 4 * i);
        const std::optional<int> volume = hexPair(record, VolumeAt + 4 * i);
        if (!program || !volume)
            return std::nullopt;
        if (isMelodyLine(i)) {
            // FF maps back to SilentProgram; melody values 128..254 refuse the record.
            if (*program == SilentField)
                s.programs[std::size_t(i)] = SilentProgram;
            else if (*program <= MaxProgram)
                s.programs[std::size_t(i)] = *program;
            else
                return std::nullopt;
        } else {
            if (*program >= PercussionListCount)
                return std::nullopt;
            s.programs[std::size_t(i)] = *program;
        }
        s.volumes[std::size_t(i)] = *volume;
    }
    const std::optional<int> depth = decimalPair(record, DepthAt);
    const std::optional<bool> vibrato = flag(record[VibratoAt]);
    const std::optional<bool> crescendo = flag(record[CrescendoAt]);
    const std::optional<int> key = decimalPair(record, KeyAt);
    const std::optional<int> tempo = hexPair(record, TempoAt);
    // Depth must be at most 2*MaxDepth, key below 12 and tempo at least 1; any bad field discards
    // the whole record.
    if (!depth || *depth > 2 * MaxDepth || !vibrato || !crescendo || !key || *key >= KeyCount || !tempo ||
        *tempo < 1)
        return std::nullopt;
    s.depth = *depth - MaxDepth;
    s.vibrato = *vibrato;
    s.crescendo = *crescendo;
    s.key = *key;
    s.tempo = *tempo;
    return s;
}

std::optional<MeasureSettings> takeMeasureRecord(MeasureStrings &strings, int measure)
{
    if (measure < 0 || measure >= SongMeasureCapacity)
        return std::nullopt;
    const auto m = std::size_t(measure);
    const QString &head = strings.MeasureHead[m];
    if (!hasMeasureRecord(head))
        return std::nullopt;
    std::optional<MeasureSettings> s = decodeMeasureRecord(head);
    if (s) {
        strings.MeasureKey[m] = head.mid(KeyAt, 2);
        // A successful decode means the length is MeasureRecordLength, so right(2) is the same
        // slice as TempoAt. The strings are updated only on success.
        strings.MeasureTempo[m] = head.right(2);
    }
    return s;
}

int instrumentListIndex(int line, int program)
{
    if (isMelodyLine(line))
        return program >= 0 && program <= MaxProgram ? program + 1 : 0;
    return program;
}

int lineProgramForListIndex(int line, int listIndex)
{
    return isMelodyLine(line) ? listIndex - 1 : listIndex;
}

int lineVolumeFromText(QStringView text)
{
    const double v = std::floor(Val(text));
    // Comparisons with NaN are false, so NaN, zero and negative values all give 0. For example,
    // 12.7 floors to 12.
    if (!(v > 0)) // negative, NaN
        return 0;
    return v >= MaxRecordVolume ? MaxRecordVolume : int(v);
}

int exprStartForDepth(int depth)
{
    return depth > 0 ? 0 : FullExpression;
}

std::optional<int> editorStepMs(int tempo)
{
    if (tempo < 1)
        return std::nullopt;
    // Integer milliseconds per step: tempo 120 gives 125. Tempo below 1 gives nothing instead of
    // dividing by zero.
    return 15000 / tempo;
}

void preparePercussionSteps(int line, int measure, int stepMax, int listIndex, int volume)
{
    if (!isPercussionLine(line) || measure < 0)
        return;
    const int s = stepsPerMeasure(stepMax);
    // Percussion lines map to rows from FirstPercussionLine onward; the step loop also stops at
    // RhythmSteps.
    auto &record = RhythmStepTable[std::size_t(line - FirstPercussionLine)];
    const int note = listIndex + EditorPercussionNoteOffset;
    for (int t = s * measure; t < s * (measure + 1) && t < RhythmSteps; ++t) {
        record[std::size_t(t)].Note = int16_t(note);
        record[std::size_t(t)].Msg = percussionMsg(note, volume);
    }
}

std::vector<uint32_t> lineVolumeMessages(int exprStart)
{
    // Only channel 0 receives the expression value.
    return {controller(0, 11, exprStart)};
}

std::vector<uint32_t> melodyInstrumentMessages(int line, int listIndex)
{
    if (listIndex <= 0)
        return {};
    // A silent list index sends nothing. Otherwise controller 0 (bank select) is set to 0,
    // followed by a program change to listIndex - 1 on the line's channel.
    return {controller(line, 0, 0), packShortMsg(0xC0 + line, listIndex - 1, 0)};
}

std::vector<uint32_t> effectMessages(bool vibrato, int exprStart)
{
    // Modulation (controller 1) is set to 120 or 0, followed by expression on channel 0.
    return {controller(0, 1, vibrato ? VibratoLevel : 0), controller(0, 11, exprStart)};
}

} // namespace dzq
