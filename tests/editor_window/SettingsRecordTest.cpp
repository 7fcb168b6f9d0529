// The settings of a measure put back in force when the measure is shown again.
#include "YYBJFixture.h"

#include "editor/core/MeasureRecord.h"

namespace dzq::test {

TEST_F(YYBJTest, ShowingAMeasureSendsWhatItsRecordSays)
{
    // A record of other instruments and volumes with line 1 silent, depth 10
    // from -3, vibrato ticked, key D and tempo 90.
    MeasureSettings rec;
    rec.programs = {10, SilentProgram, 12, 13, 14, 15, 16, 7, 8, 9, 10, 11};
    rec.volumes = {30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85};
    rec.depth = 10;
    rec.vibrato = true;
    rec.key = 2;
    rec.tempo = 90;
    storeMeasureSettings(*w->Strings, 1, rec);
    w->CHARU->click();
    w->HScroll3->setValue(-3);
    env.take();

    w->HScroll1->setValue(1);
    std::vector<uint32_t> expected;
    const auto program = [&](int ch) { programChange(expected, ch, rec.programs[std::size_t(ch)]); };
    // Each line's volume handler runs before the depth changes; each melody
    // line's instrument handler ends the note the line last started (code 0:
    // the song is empty and every line holds).
    for (int line = 0; line < SongLineCount; ++line) {
        expected.push_back(msg(0xB0, 11, 120));
        if (line < MelodyLineCount) {
            if (line != 1)
                program(line);
            expected.push_back(msg(0x80 + line, 36, 0));
        }
    }
    // Then vibrato, the rising depth's start and the instruments again.
    expected.push_back(msg(0xB0, 1, 120));
    expected.push_back(msg(0xB0, 11, 0));
    for (int ch = 0; ch < MelodyLineCount; ++ch)
        if (ch != 1)
            program(ch);
    EXPECT_EQ(env.take(), expected);
    EXPECT_EQ(w->SYYQ[1]->listIndex(), 0);
    EXPECT_EQ(KeyBase, 38);
    EXPECT_EQ(StepMs, 166);
    EXPECT_EQ(w->ExprStart, 0);
}

} // namespace dzq::test
