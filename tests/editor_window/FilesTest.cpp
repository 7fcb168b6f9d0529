// Saving and opening edit files through the window, with the dialogs and
// message boxes scripted.
#include "YYBJFixture.h"

#include "editor/core/MeasureRecord.h"
#include "platform/TextFile.h"

namespace dzq::test {

namespace {

class EditFiles : public YYBJTest {
protected:
    QString path(const QString &name) const { return data.filePath(name); }
    void save(const QString &chosen)
    {
        env.dialogs.answers.push_back(chosen);
        w->BCBJ->click();
    }
    void open(const QString &chosen)
    {
        env.dialogs.answers.push_back(chosen);
        w->DkBianji->click();
    }
};

} // namespace

TEST_F(EditFiles, ASavedSongOpensAgainAsItWas)
{
    // Two 3/4 measures: notes, a rest and chords in the first; a chord, a
    // drum and the settings (key A, tempo 100) stored in the second.
    w->JPFL[1]->click();
    typeMelody(0, QStringLiteral("KCKDXZCLBM"));
    w->CHARU->click();
    w->HScroll1->setValue(1);
    typeMelody(1, QStringLiteral("CC"));
    w->DJY3[4]->setValue(1);
    w->DQYD->setListIndex(9);
    w->DQSUDU->setListIndex(12);
    w->BCBXJ->click();
    w->DQYD->setListIndex(0);
    w->DQSUDU->setListIndex(6);
    save(path(QStringLiteral("歌.txt")));
    ASSERT_TRUE(env.messages.shown.empty()) << env.messages.texts().join(QLatin1Char('\n')).toStdString();
    // Three measures (inserting at the last one adds another) of 13 lines.
    EXPECT_EQ(readTextFile(path(QStringLiteral("歌.lnk"))).lines.size(), 39);

    // Another song in 2/4 with a cell far out, then the file: everything
    // comes back and nothing of the other song stays.
    w->QinKong->click();
    env.messages.inputs.push_back(QStringLiteral("7"));
    w->ZDXJZS->click();
    w->JPFL[0]->click();
    programSong().StepArr[5][9000] = QStringLiteral("KC");
    env.messages.shown.clear();
    open(path(QStringLiteral("歌.lnk")));
    ASSERT_TRUE(env.messages.shown.empty()) << env.messages.texts().join(QLatin1Char('\n')).toStdString();
    const Song &song = programSong();
    EXPECT_EQ(w->StepMax, 23);
    EXPECT_TRUE(w->JPFL[1]->value());
    EXPECT_EQ(song.TotalMeasures, 2);
    EXPECT_EQ(w->HScroll1->maximum(), 2);
    EXPECT_EQ(w->CurMeasure, 0);
    EXPECT_EQ(w->YF1[0]->text().left(10), QStringLiteral("KCKDXZCLBM"));
    EXPECT_EQ(song.StepArr[0][2], QStringLiteral("XZ"));
    EXPECT_EQ(song.NoteArr[0][4], 85);
    EXPECT_EQ(song.StepArr[1][24], QStringLiteral("CC"));
    EXPECT_EQ(song.NoteArr[1][24], 72);
    EXPECT_EQ(song.StepArr[9][28], QStringLiteral("O"));
    EXPECT_EQ(song.StepArr[10][0], QStringLiteral("-")); // empty before saving
    EXPECT_TRUE(song.StepArr[5][9000].isEmpty());

    // Measure 1 brings its settings with it.
    w->HScroll1->setValue(1);
    EXPECT_EQ(w->DQYD->listIndex(), 9);
    EXPECT_EQ(KeyBase, 45);
    EXPECT_EQ(w->DQSUDU->text(), QStringLiteral("100"));
    EXPECT_EQ(StepMs, 150);
    EXPECT_EQ(w->DJY3[4]->value(), 1);

    // Saved in 4/4 under a bare name and opened over 2/4: the file sets 4/4.
    w->JPFL[2]->click();
    save(path(QStringLiteral("四拍")));
    w->JPFL[0]->click();
    open(path(QStringLiteral("四拍.lnk")));
    EXPECT_EQ(w->StepMax, 31);
    EXPECT_TRUE(w->JPFL[2]->value());
    EXPECT_EQ(w->DJY5.size(), 32u);
    EXPECT_EQ(w->YF1[0]->text().size(), 64);
}

TEST_F(EditFiles, AFileThatIsNotAnEditFileChangesNothing)
{
    typeMelody(2, QStringLiteral("WG"));
    env.messages.inputs.push_back(QStringLiteral("2"));
    w->ZDXJZS->click();
    const QStringList before = cells(2, 0, 4);

    // Lines missing (the core's reader knows every other kind of damage).
    const QString file = path(QStringLiteral("坏.lnk"));
    ASSERT_TRUE(writeTextFile(file, {QStringLiteral("0000"), QStringLiteral("KC")}));
    env.messages.shown.clear();
    open(file);
    ASSERT_EQ(env.messages.shown.size(), 1u);
    EXPECT_TRUE(env.messages.shown[0].text.startsWith(QStringLiteral("打开编辑文件出错，请检查！")));
    EXPECT_TRUE(env.messages.shown[0].text.contains(file));
    EXPECT_EQ(cells(2, 0, 4), before);
    EXPECT_EQ(programSong().TotalMeasures, 2);
    EXPECT_EQ(w->StepMax, 15);

    // Cancelling the dialog keeps the song too.
    env.messages.shown.clear();
    w->DkBianji->click();
    EXPECT_TRUE(env.messages.shown.empty());
    EXPECT_EQ(cells(2, 0, 4), before);
}

TEST_F(EditFiles, SavingAsksBeforeReplacingTheFileItWritesAndSaysWhenItFails)
{
    typeMelody(0, QStringLiteral("KC"));
    ASSERT_TRUE(writeTextFile(path(QStringLiteral("旧.lnk")), {QStringLiteral("别动")}));
    env.messages.answers.push_back(false);
    save(path(QStringLiteral("旧.wav")));
    ASSERT_EQ(env.messages.shown.size(), 1u);
    EXPECT_EQ(env.messages.shown[0].kind, ShownMessage::Ask);
    EXPECT_EQ(readTextFile(path(QStringLiteral("旧.lnk"))).lines, QStringList{QStringLiteral("别动")});

    env.messages.shown.clear();
    save(path(QStringLiteral("没有这个文件夹/歌.lnk")));
    ASSERT_EQ(env.messages.shown.size(), 1u);
    EXPECT_TRUE(env.messages.shown[0].text.startsWith(QStringLiteral("保存编辑文件出错")));
    EXPECT_TRUE(env.messages.shown[0].text.contains(QStringLiteral("歌.lnk")));
}

TEST_F(EditFiles, ADamagedRecordInAFileIsNeverAppliedHalf)
{
    // Measure 0's record has a key of 12: nothing of it is applied, and it is
    // saved back unchanged.
    QString record = buildMeasureRecord(0, MeasureSettings{});
    record.replace(56, 2, QStringLiteral("12"));
    QStringList lines{record};
    for (int line = 0; line < SongLineCount; ++line)
        lines << QString(isMelodyLine(line) ? 32 : 16, QLatin1Char('-'));
    const QString file = path(QStringLiteral("坏设置.lnk"));
    ASSERT_TRUE(writeTextFile(file, lines));
    open(file);
    EXPECT_TRUE(env.messages.shown.empty());
    EXPECT_EQ(w->SYYQ[0]->listIndex(), 1);
    EXPECT_EQ(w->YQYL[0]->text(), QStringLiteral("80"));
    EXPECT_EQ(w->DQYD->listIndex(), 0);
    EXPECT_EQ(StepMs, 214);
    save(file);
    EXPECT_EQ(readTextFile(file).lines.value(0), record);
}

} // namespace dzq::test
