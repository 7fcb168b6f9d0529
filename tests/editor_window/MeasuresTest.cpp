// Moving between measures, editing the measure shown and the time signature,
// through the window's controls.
#include "YYBJFixture.h"

#include <QTest>

namespace dzq::test {

TEST_F(YYBJTest, MelodyAndPercussionEntryReachTheSongThroughTheControls)
{
    typeMelody(0, QStringLiteral("kc"));
    EXPECT_EQ(w->YF1[0]->text(), QStringLiteral("KC") + QString(30, QLatin1Char('-')));
    EXPECT_EQ(programSong().NoteArr[0][0], 24);

    // Measure 2: box 5 of the second row writes line 8 at step 37.
    env.messages.inputs.push_back(QStringLiteral("3"));
    w->ZDXJZS->click();
    w->HScroll1->setValue(2);
    EXPECT_EQ(w->XJZS->text(), QStringLiteral("2"));
    w->DJY2[5]->setValue(1);
    EXPECT_EQ(programSong().MeasureArr[8][2], QStringLiteral("-----O----------"));

    // Back to measure 0 and to 2 again: the boxes show each measure's cells.
    w->HScroll1->setValue(0);
    EXPECT_EQ(w->DJY2[5]->value(), 0);
    EXPECT_EQ(w->YF1[0]->text().left(2), QStringLiteral("KC"));
    w->HScroll1->setValue(2);
    EXPECT_EQ(w->DJY2[5]->value(), 1);
    EXPECT_TRUE(w->YF1[0]->text().isEmpty());

    // Clearing the measure empties its boxes and its cells; the line whose
    // box was ticked is left all "-" by the box's handler.
    typeMelody(0, QStringLiteral("HC"));
    w->QinKong->click();
    EXPECT_EQ(w->DJY2[5]->value(), 0);
    EXPECT_TRUE(w->YF1[0]->text().isEmpty());
    EXPECT_EQ(programSong().MeasureArr[8][2], QString(16, QLatin1Char('-')));
    EXPECT_EQ(programSong().MeasureArr[7][2], QString());
}

TEST_F(YYBJTest, InsertingAndTheNumberOfMeasures)
{
    // Inserting at the last measure adds a measure after the new one.
    w->CHARU->click();
    EXPECT_EQ(w->CurMeasure, 1);
    EXPECT_EQ(w->XJZS->text(), QStringLiteral("1"));
    EXPECT_EQ(programSong().TotalMeasures, 2);
    EXPECT_EQ(w->HScroll1->maximum(), 2);
    EXPECT_EQ(w->PlayLastStep, 16 * 2 + 15);

    // Cancel and "0" change nothing quietly; what is no count from 1 to 624
    // (the last measure that fits 10,000 steps) changes nothing and says so.
    for (const char *answer : {"", "0", "-3", "3.5", "abc", "625"}) {
        env.messages.shown.clear();
        env.messages.inputs.push_back(QString::fromLatin1(answer));
        w->ZDXJZS->click();
        EXPECT_EQ(programSong().TotalMeasures, 2) << answer;
        EXPECT_EQ(env.messages.texts().value(1),
                  *answer && *answer != '0' ? QStringLiteral("请输入1到624之间的整数！小节总数没有改变。") : QString())
            << answer;
    }
    env.messages.shown.clear();
    env.messages.inputs.push_back(QStringLiteral(" 5 "));
    w->ZDXJZS->click();
    EXPECT_EQ(programSong().TotalMeasures, 5);
    EXPECT_EQ(w->HScroll1->maximum(), 5);
    EXPECT_EQ(env.messages.shown.size(), 1u);

    // Inserting from measure 0 of a longer song empties measure 1 only.
    w->HScroll1->setValue(0);
    w->CHARU->click();
    EXPECT_EQ(programSong().TotalMeasures, 5);

    // At the last measure that fits, no measure can follow.
    env.messages.inputs.push_back(QStringLiteral("624"));
    w->ZDXJZS->click();
    w->HScroll1->setValue(624);
    env.messages.shown.clear();
    w->CHARU->click();
    EXPECT_EQ(w->CurMeasure, 624);
    EXPECT_EQ(programSong().TotalMeasures, 624);
    ASSERT_EQ(env.messages.shown.size(), 1u);
}

TEST_F(YYBJTest, TypingWhileTheSongPlaysReachesTheMeasureItWasTypedIn)
{
    // Measure 1 carries its own settings and text.
    w->CHARU->click();
    w->HScroll1->setValue(1);
    typeMelody(0, QStringLiteral("KE"));
    w->BCBXJ->click();
    w->HScroll1->setValue(0);
    w->ST2->click();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // Typed into measure 0, the box keeping the focus, while playback enters
    // measure 1 and applies its record.
    QLineEdit *box = w->YF1[0];
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("kd"));
    while (w->PlayStep < 17)
        w->YYDS_Timer();
    EXPECT_EQ(cells(0, 0, 1), QStringList{QStringLiteral("KD")});
    EXPECT_EQ(cells(0, 16, 1), QStringList{QStringLiteral("KE")});

    // Typed into measure 1, then another window is activated.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("hc"));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    while (w->PlayStep < 33)
        w->YYDS_Timer();
    EXPECT_EQ(cells(0, 16, 2), (QStringList{QStringLiteral("HC"), QStringLiteral("--")}));
}

TEST_F(YYBJTest, ATimeSignatureSetsRowsAndBoxesAndNeverLetsAnOldLineTextOverwriteCells)
{
    for (const std::size_t boxes : {32u, 24u, 16u}) {
        w->JPFL[boxes / 8 - 2]->click();
        for (int row = 0; row < PercussionLineCount; ++row)
            EXPECT_EQ(w->percussionRow(row).size(), boxes) << boxes;
        EXPECT_EQ(w->LoadedStepMax, int(boxes) - 1);
        EXPECT_EQ(w->YF1[3]->maxLength(), int(2 * boxes));
        // Nothing on the right edge is cut off.
        EXPECT_LE(w->Picture3->geometry().right(), w->width());
    }

    // Two 2/4 measures: a note at the start of each, a drum on step 1 of the
    // second.
    typeMelody(0, QStringLiteral("KC"));
    w->CHARU->click();
    w->HScroll1->setValue(1);
    typeMelody(0, QStringLiteral("KD"));
    w->DJY1[1]->setValue(1);
    ASSERT_EQ(programSong().StepArr[0][16], QStringLiteral("KD"));
    w->HScroll1->setValue(0);

    // In 4/4 both lie in measure 0: the box shows them where they are, and
    // leaving it unchanged keeps every cell.
    w->JPFL[2]->click();
    EXPECT_EQ(w->CurMeasure, 0);
    const QString line = w->YF1[0]->text();
    ASSERT_EQ(line.size(), 64);
    EXPECT_EQ(line.mid(0, 2), QStringLiteral("KC"));
    EXPECT_EQ(line.mid(32, 2), QStringLiteral("KD"));
    EXPECT_EQ(w->DJY1[17]->value(), 1);
    w->YF1_LostFocus(0);
    EXPECT_EQ(programSong().StepArr[0][16], QStringLiteral("KD"));
    EXPECT_EQ(programSong().NoteArr[0][16], SYYPSB(QStringLiteral("KD")));
    EXPECT_EQ(programSong().StepArr[7][17], QStringLiteral("O"));
}

TEST_F(YYBJTest, ANewTimeSignatureNeverCutsTheSong)
{
    w->JPFL[2]->click();
    typeMelody(0, QStringLiteral("KC"));
    w->JPFL[0]->click();
    EXPECT_EQ(programSong().TotalMeasures, 1);

    // Written up to step 9999 the song does not fit 3/4: the user is told and 2/4 stays.
    env.messages.inputs.push_back(QStringLiteral("624"));
    w->ZDXJZS->click();
    w->HScroll1->setValue(624);
    typeMelody(1, QStringLiteral("HC"));
    w->JPFL[1]->click();
    ASSERT_EQ(env.messages.shown.size(), 2u);
    EXPECT_TRUE(env.messages.shown[1].text.contains(QStringLiteral("节奏类型没有改变")));
    EXPECT_TRUE(w->JPFL[0]->value());
    EXPECT_EQ(w->StepMax, 15);
}

} // namespace dzq::test
