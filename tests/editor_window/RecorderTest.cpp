// The editor's recorder driven through its option buttons, on the media-control
// alias it shares with the keyboard window.
#include "YYBJFixture.h"

#include <QFile>
#include <QTest>

namespace dzq::test {

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

} // namespace

TEST_F(YYBJTest, ARecordingGoesOnAtASecondPressAndIsKeptUntilItIsWritten)
{
    w->yinzi->setListIndex(2);
    click(w->LUYINJI[2]);
    EXPECT_EQ(env.media.take(),
              (QStringList{s("CLOSE NN"), s("OPEN NEW TYPE WaveAudio ALIAS NN"), s("Set NN assemble record off"),
                           s("Set NN file format tag pcm"), s("Set NN algorithm pcm"), s("Set NN bitspersample 8"),
                           s("Set NN samplespersec 22050"), s("Set NN channels 2"), s("RECORD NN")}));
    click(w->LUYINJI[2]);
    EXPECT_TRUE(env.media.take().isEmpty());

    // The clock counts minutes and seconds without padding while recording.
    env.media.mode = s("recording");
    for (int second = 0; second < 61; ++second)
        w->Lyjsj_Timer();
    EXPECT_EQ(w->LYSJ->text(), s("当前: 1:0"));
    // The input gives out: the recording is stopped, not closed.
    env.media.mode = s("stopped");
    env.media.take();
    w->Lyjsj_Timer();
    EXPECT_EQ(env.media.take(), (QStringList{s("status NN mode"), s("STOP NN")}));
    EXPECT_FALSE(w->Lyjsj->isEnabled());
    EXPECT_FALSE(w->LUYINJI[2]->value());

    // A save that fails keeps it open, and says so.
    const QString name = data.filePath(s("歌"));
    env.media.failing = {s("save")};
    env.dialogs.answers.push_back(name);
    click(w->LUYINJI[3]);
    EXPECT_EQ(env.media.take(), (QStringList{s("stop NN"), s("save NN ") + name + ".wav"}));
    ASSERT_EQ(env.messages.shown.size(), 1u);
    EXPECT_TRUE(env.messages.shown[0].text.startsWith(s("没有保存录音"))) << env.messages.shown[0].text.toStdString();
    env.media.failing.clear();

    // The ".wav" added names a file that exists: replaced only when the user agrees.
    QFile(name + ".wav").open(QIODevice::WriteOnly);
    env.messages.answers = {false, true};
    for (int i = 0; i < 2; ++i) {
        env.dialogs.answers.push_back(name);
        click(w->LUYINJI[3]);
    }
    EXPECT_EQ(env.media.take(), (QStringList{s("stop NN"), s("save NN ") + name + ".wav", s("close NN")}));
    EXPECT_EQ(w->LYSJ->text(), s("当前: 00:00"));
    EXPECT_FALSE(w->LUYINJI[3]->value());
}

TEST_F(YYBJTest, PlayingAFileUntilItsEndAndACancelledChoiceSendsNothing)
{
    click(w->LUYINJI[0]);
    EXPECT_TRUE(env.media.take().isEmpty());
    EXPECT_FALSE(w->LUYINJI[0]->value());

    const QString file = data.filePath(s("曲.mp3"));
    env.dialogs.answers.push_back(file);
    click(w->LUYINJI[0]);
    EXPECT_EQ(env.media.take(), (QStringList{s("CLOSE NN"), s("OPEN %1 TYPE MPEGVideo ALIAS NN").arg(file),
                                             s("seek NN to start"), s("PLAY NN FROM 0"), s("CLOSE ANIMATION")}));
    env.media.mode = s("playing");
    w->Lyjsj_Timer();
    EXPECT_TRUE(w->LUYINJI[0]->value());
    // The end of the file: released, the clock reset, though the tick still
    // counts its second.
    env.media.mode = s("stopped");
    env.media.take();
    w->Lyjsj_Timer();
    EXPECT_EQ(env.media.take(), (QStringList{s("status NN mode"), s("STOP NN"), s("Close NN")}));
    EXPECT_FALSE(w->LUYINJI[0]->value());
    EXPECT_FALSE(w->Lyjsj->isEnabled());
    EXPECT_EQ(w->RecSeconds, 1);

    // A file the device refuses is said at once; nothing is left running.
    env.media.failing = {s("OPEN")};
    env.dialogs.answers.push_back(file);
    click(w->LUYINJI[0]);
    EXPECT_EQ(env.messages.texts(), QStringList{s("无法播放：") + mediaErrorText(MediaError::WriteFailed)});
    EXPECT_FALSE(w->Lyjsj->isEnabled() || w->LUYINJI[0]->value());
}

} // namespace dzq::test
