// Opening the editor (the defaults of every line with the messages they send)
// and the way back to the keyboard window.
#include "YYBJFixture.h"

#include "platform/Resources.h"

#include <QCloseEvent>
#include <QTest>

#include <map>

namespace dzq::test {

namespace {

constexpr std::array<int, 7> DefaultPrograms{0, 49, 78, 82, 34, 24, 4};

class EditorOpening : public YYBJTest {
protected:
    EditorOpening() : YYBJTest(false) {}
};

} // namespace

TEST_F(EditorOpening, EveryOpeningSetsEveryLineAndSendsItsMessagesInOrderWithTheSongCleared)
{
    openEditor();

    std::vector<uint32_t> expected;
    // Line instruments 0..6, then twelve volumes (expression 120 on channel
    // 0 each), then the programs again, then once more after the device
    // opened, then the controller resets of the activation.
    for (std::size_t i = 0; i < DefaultPrograms.size(); ++i)
        programChange(expected, int(i), DefaultPrograms[i]);
    for (int v = 0; v < 12; ++v)
        expected.push_back(msg(0xB0, 11, 120));
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < DefaultPrograms.size(); ++i)
            programChange(expected, int(i), DefaultPrograms[i]);
    expected.push_back(msg(0xB0, 11, 120));
    for (int c = 0; c < 3; ++c)
        expected.push_back(msg(0xB0 + c, 1, 0));
    EXPECT_EQ(env.take(), expected);

    const std::array<int, 12> instruments{1, 50, 79, 83, 35, 25, 5, 1, 3, 4, 41, 17};
    const std::array<int, 12> volumes{80, 80, 80, 80, 60, 60, 60, 80, 80, 80, 80, 60};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(w->SYYQ[i]->listIndex(), instruments[i]) << i;
        EXPECT_EQ(w->YQYL[i]->text(), QString::number(volumes[i])) << i;
        EXPECT_EQ(LineVolume[i], volumes[i]) << i;
    }
    // Percussion lines carry their notes at the steps of the measure shown.
    const std::array<int, 5> notes{36, 38, 39, 76, 52};
    for (std::size_t r = 0; r < notes.size(); ++r) {
        EXPECT_EQ(RhythmStepTable[r][0].Note, notes[r]);
        EXPECT_EQ(RhythmStepTable[r][15].Note, notes[r]);
    }
    EXPECT_EQ(KeyBase, 36);
    EXPECT_EQ(StepMs, 214);
    EXPECT_EQ(w->DQSUDU->text(), QStringLiteral("70"));
    EXPECT_EQ(w->ComDevies->listIndex(), 0);

    // Opened again after changes, it starts from the same defaults; measure 0
    // is cleared too, though the song had only that one.
    w->DQYD->setListIndex(11);
    w->DQSUDU->setListIndex(12);
    w->SYYQ[2]->setListIndex(0);
    typeMelody(0, QStringLiteral("KC"));
    programSong().TotalMeasures = 3;
    w->close();
    deletePending();
    ASSERT_TRUE(w.isNull());
    openEditor();
    EXPECT_EQ(KeyBase, 36);
    EXPECT_EQ(StepMs, 214);
    EXPECT_EQ(w->SYYQ[2]->listIndex(), 79);
    EXPECT_EQ(programSong().TotalMeasures, 0);
    EXPECT_TRUE(programSong().StepArr[0][0].isEmpty());
    EXPECT_EQ(programSong().NoteArr[0][0], HoldCode);
    EXPECT_TRUE(programSong().MeasureArr[0][0].isEmpty());
}

TEST_F(YYBJTest, LeavingHandsTheKeyboardItsDeviceRhythmAndDefaultsBack)
{
    env.midi.devices.push_back(std::make_unique<RecordingDevice>(QStringLiteral("外接")));
    keyboard.device = 0;
    w->DQYD->setListIndex(4); // E: the silence follows the key in force
    for (int s = 0; s < 16; ++s)
        for (auto &record : RhythmStepTable)
            record[std::size_t(s)].On = -1;
    CurStep = 40;
    AccompStep = 3;
    ChordStep = 2;
    NoteTick = 5;
    AccompTick = 7;
    int deviceAtRestore = -2;
    keyboard.onRestore = [&] { deviceAtRestore = openMidiOutId(); };
    env.take();

    w->TUICHU->click();

    std::vector<uint32_t> silence;
    for (int c = 0; c < 7; ++c)
        for (int n = 0; n <= 64; ++n)
            silence.push_back(msg(0x80 + c, 40 + n, 0));
    EXPECT_EQ(env.take(), silence);
    EXPECT_EQ(keyboard.restores, 1);
    EXPECT_EQ(keyboard.shows, 1);
    EXPECT_EQ(deviceAtRestore, 0);
    EXPECT_EQ(openMidiOutId(), 0);
    EXPECT_EQ(CurStep, 0);
    EXPECT_EQ(AccompStep, 0);
    EXPECT_EQ(ChordStep, 1);
    EXPECT_EQ(NoteTick, 0);
    EXPECT_EQ(AccompTick, 0);
    // Records 3 and 4 silenced, the others left as they were.
    for (std::size_t s = 0; s < 16; ++s)
        for (std::size_t r = 0; r < 5; ++r)
            EXPECT_EQ(RhythmStepTable[r][s].On, r >= 3 ? 0 : -1) << r << " " << s;
    deletePending();
    EXPECT_TRUE(w.isNull());
}

TEST_F(FromTheKeyboard, AfterTheEditorTheKeyboardSoundsAsOnAFreshStartAndSavesTheEditorsRecording)
{
    // The keyboard's grid: a kick on the first and third beats.
    for (std::size_t cell : {0u, 8u})
        QTest::mouseClick(form.BZA[cell], Qt::LeftButton);
    // The second voice with vibrato, which the editor's activation turns off.
    QTest::mouseClick(form.Check3[1], Qt::LeftButton);
    // In the editor: a recording, and its empty measure auditioned with
    // vibrato and a rising crescendo, then back.
    QTest::mouseClick(form.BJCK, Qt::LeftButton);
    QTest::mouseClick(w->LUYINJI[2], Qt::LeftButton);
    QTest::mouseClick(w->Check1[0], Qt::LeftButton);
    QTest::mouseClick(w->Check1[1], Qt::LeftButton);
    w->HScroll3->setFocus();
    QTest::keyClick(w->HScroll3, Qt::Key_Right);
    QTest::mouseClick(w->ST1, Qt::LeftButton);
    while (w->YYDS->isEnabled())
        w->YYDS_Timer();
    QTest::mouseClick(w->TUICHU, Qt::LeftButton);

    // The recording stopped with the editor waits for the keyboard window's save.
    EXPECT_EQ(env.media.take().last(), QStringLiteral("STOP NN"));
    const QString name = data.filePath(QStringLiteral("编辑器录音.wav"));
    env.dialogs.answers.push_back(name);
    QTest::mouseClick(form.BcLY, Qt::LeftButton);
    EXPECT_EQ(env.media.take(), (QStringList{QStringLiteral("stop NN"), "save NN " + name, QStringLiteral("close NN")}));

    // G, then the rhythm for its 16 steps: channel 0 has what a device starts
    // with (the keyboard sets neither), and the grid's kicks sound.
    QTest::keyClick(form.SFYXYZ, Qt::Key_G);
    QTest::mouseClick(form.BzQd, Qt::LeftButton);
    for (int t = 0; t < 64; ++t)
        form.BZDS_Timer();
    std::map<uint32_t, int> last; // status and controller -> last value
    int kicks = 0;
    for (const uint32_t m : env.take()) {
        if ((m & 0xF0) == 0xB0)
            last[m & 0xFFFF] = int(m >> 16);
        kicks += m == uint32_t(RhythmStepTable[0][0].Msg) ? 1 : 0;
    }
    EXPECT_EQ(last[msg(0xB0, 11, 0)], 127);
    EXPECT_EQ(last[msg(0xB0, 1, 0)], 0);
    EXPECT_EQ(last[msg(0xB1, 1, 0)], 75); // as its ticked box shows
    EXPECT_EQ(kicks, 2);
}

TEST_F(YYBJTest, TheHelpClosesByItselfAndTheCloseBoxLeavesOnceLikeTheExitButton)
{
    w->BZWJ->click();
    ASSERT_EQ(env.messages.shown.size(), 1u);
    EXPECT_EQ(env.messages.shown[0].text, LoadResString(99));
    EXPECT_EQ(env.messages.shown[0].timeoutMs, 5000);

    keyboard.device = -1;
    const int opens = env.synth().opens;
    QCloseEvent event;
    QCoreApplication::sendEvent(w, &event);
    w->TUICHU_Click();
    EXPECT_EQ(keyboard.restores, 1);
    EXPECT_EQ(keyboard.shows, 1);
    // The device in use is the keyboard's already: not reopened.
    EXPECT_EQ(env.synth().opens, opens);
    deletePending();
    EXPECT_TRUE(w.isNull());
}

} // namespace dzq::test
