// The editor's device, tempo and key lists, the settings controls' messages,
// and a measure's settings put back in force when the measure is shown.
#include "YYBJFixture.h"

#include "editor/core/MeasureRecord.h"

#include <QTest>

namespace dzq::test {

TEST_F(YYBJTest, ATypedTempoCountsWhenTheBoxIsLeftAndOnlyWithin50To255)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const struct {
        const char *typed;
        int stepMs;
        const char *shown;
    } cases[] = {
        {"40", 214, "70"}, // refused although the list holds it
        {"100", 150, "100"},
        {"300", 150, "100"}, // refused: the tempo in force goes back
        {"80abc", 187, "80abc"},
        {"", 187, "80"},
    };
    for (const auto &c : cases) {
        const int before = StepMs;
        w->DQSUDU->setFocus();
        QTest::keyClick(w->DQSUDU, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->DQSUDU, Qt::Key_Backspace);
        QTest::keyClicks(w->DQSUDU, QString::fromLatin1(c.typed));
        QTest::keyClick(w->DQSUDU, Qt::Key_Return);
        EXPECT_EQ(StepMs, before) << c.typed << ": Enter takes nothing";
        QTest::keyClick(w->DQSUDU, Qt::Key_Tab);
        EXPECT_EQ(StepMs, c.stepMs) << c.typed;
        EXPECT_EQ(w->DQSUDU->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // The list's own 40, chosen with a key, stays in force.
    w->DQSUDU->setFocus();
    w->DQSUDU->setListIndex(1);
    QTest::keyClick(w->DQSUDU, Qt::Key_Up);
    EXPECT_EQ(StepMs, 375);
    QTest::keyClick(w->DQSUDU, Qt::Key_Tab);
    EXPECT_EQ(w->DQSUDU->text(), QStringLiteral("40"));
}

TEST_F(YYBJTest, KeyAndDeviceChoices)
{
    w->DQYD->setListIndex(11);
    EXPECT_EQ(KeyBase, 47);

    // A device chosen gets the programs of the melody lines that sound.
    w->SYYQ[2]->setListIndex(0);
    env.take();
    env.midi.devices.push_back(std::make_unique<RecordingDevice>(QStringLiteral("外接")));
    ListMidiOutDevices(*w->ComDevies);
    w->ComDevies->setListIndex(1);
    EXPECT_EQ(openMidiOutId(), 0);
    std::vector<uint32_t> expected;
    for (int line : {0, 1, 3, 4, 5, 6})
        programChange(expected, line, w->SYYQ[std::size_t(line)]->listIndex() - 1);
    EXPECT_EQ(env.midi.devices[0]->sent, expected);
}

TEST_F(YYBJTest, ATypedVolumeNeverWidensItsRecordField)
{
    w->YQYL[9]->setText(QStringLiteral("999"));
    w->YQYL_Click(9);
    w->BCXJ();
    EXPECT_EQ(takeMeasureRecord(*w->Strings, 0)->volumes[9], 255);
    w->HScroll3->setValue(10);
    // The depth sets where the expression starts; a volume sends it.
    env.take();
    w->YQYL[4]->setListIndex(2);
    EXPECT_EQ(env.take(), std::vector<uint32_t>{msg(0xB0, 11, 0)});
}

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
