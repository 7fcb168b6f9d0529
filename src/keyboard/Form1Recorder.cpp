// The recorder and audio player of the main window, and its one-second status
// clock. The sound work is done by the program's media-control device under
// the alias "NN", which the music editor's recorder shares.
#include "keyboard/Form1.h"

#include "platform/AppPaths.h"
#include "platform/FileDialogService.h"
#include "platform/MediaControl.h"
#include "shared/Shared.h"

#include <QDateTime>

namespace dzq {

namespace {

enum { PlayButton = 0, StopButton = 1, RecordButton = 2 };

const QString StoppedText = QStringLiteral("录音机已停止。。。");
const QString NotSavedText = QStringLiteral("没有保存录音。。。");

QString recordingFolder() { return AppDir + scoreFolderName() + QLatin1Char('/'); }

void showReleased(Form1 &w, int i)
{
    w.Image1[std::size_t(i)]->setGeometry(Form1::RecorderLeft[std::size_t(i)], Form1::RecorderTop,
                                          Form1::RecorderSize, Form1::RecorderSize);
}

void showPressed(Form1 &w, int i)
{
    w.Image1[std::size_t(i)]->setGeometry(i == PlayButton ? Form1::PlayPressed : Form1::RecordPressed);
}

// Nothing records or plays any more: the buttons released (stop, play,
// record), the flags cleared, the elapsed time no longer counted.
void showIdle(Form1 &w)
{
    for (int i : {StopButton, PlayButton, RecordButton})
        showReleased(w, i);
    w.IsRecording = false;
    w.IsPlayingFile = false;
    w.RecorderBusy = false;
}

QString elapsedText(StepTimer::Clock::duration elapsed)
{
    const auto seconds = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void Form1::wireRecorder()
{
    for (std::size_t i = 0; i < Image1.size(); ++i)
        connect(Image1[i], &RecorderButton::clicked, this, [this, i] { Image1_Click(int(i)); });
    connect(BcLY, &QPushButton::clicked, this, [this] { BcLY_Click(); });
    connect(Timer2, &StepTimer::timeout, this, [this] { Timer2_Timer(); });
    // Nothing has been recorded yet.
    BcLY->setEnabled(false);
}

void Form1::Image1_Click(int index)
{
    switch (index) {
    case PlayButton: {
        if (IsRecording) {
            showReleased(*this, PlayButton);
            return;
        }
        showPressed(*this, PlayButton);
        showReleased(*this, StopButton);
        const QString name = FileDialogService::instance().openFile(
            QStringLiteral("打开录音或音乐"), recordingFolder(), QStringLiteral("音频文件(wav;mp3) (*.wav *.mp3)"));
        // Only a file chosen gives up a recording not yet saved.
        if (name.isEmpty()) {
            showReleased(*this, StopButton);
            showReleased(*this, PlayButton);
            IsRecording = false;
            return;
        }
        ScoreFile = name;
        PlayerFilePath = ScoreFile;
        BcLY->setEnabled(false);
        const MediaResult result = recorder_.play(name);
        if (!result.ok()) {
            showIdle(*this);
            FJWZ->setText(QStringLiteral("无法播放：") + mediaErrorText(result.error));
            return;
        }
        IsPlayingFile = true;
        XSWB->setText(QStringLiteral("当录音重放无声时请按帮助文档中的方法设置系统音量属性！"));
        FJWZ->setText(QStringLiteral("正在播放录音。。。"));
        RecordStartTime = StepTimer::Clock::now();
        RecorderBusy = true;
        return;
    }

    case StopButton:
        showReleased(*this, StopButton);
        recorder_.stop();
        showIdle(*this);
        FJWZ->setText(StoppedText);
        return;

    case RecordButton: {
        if (IsPlayingFile) {
            showReleased(*this, RecordButton);
            return;
        }
        if (IsRecording)
            return;
        showPressed(*this, RecordButton);
        showReleased(*this, StopButton);
        const MediaResult result = recorder_.record(QStringLiteral("16"), QStringLiteral("44100"));
        if (!result.ok()) {
            showIdle(*this);
            BcLY->setEnabled(false);
            FJWZ->setText(QStringLiteral("无法录音：") + mediaErrorText(result.error));
            return;
        }
        IsRecording = true;
        XSWB->setText(QStringLiteral("当录音重放出现沙哑杂音失真等情况时请适当调整系统音量中的各音源音量大小！"));
        FJWZ->setText(QStringLiteral("录音中,请安静。。"));
        BcLY->setEnabled(true);
        RecordStartTime = StepTimer::Clock::now();
        RecorderBusy = true;
        return;
    }

    default: return;
    }
}

void Form1::BcLY_Click()
{
    const QString chosen = FileDialogService::instance().saveFile(QStringLiteral("保存录音"), recordingFolder(),
                                                                  QStringLiteral("演奏录音(wav) (*.wav)"));
    if (chosen.isEmpty()) {
        FJWZ->setText(NotSavedText);
        return;
    }
    const RecordingSave save = recorder_.save(chosen, SoundRecorder::WavName::ReplaceExtension);
    if (save.outcome == RecordingSave::Declined) {
        FJWZ->setText(NotSavedText);
        return;
    }
    // A recording that could not be written stays open, stopped, so that it
    // can be saved elsewhere.
    showIdle(*this);
    if (save.outcome == RecordingSave::Failed) {
        FJWZ->setText(NotSavedText);
        return;
    }
    ScoreFile = save.file;
    FJWZ->setText(QStringLiteral("成功保存录音。。。"));
    BcLY->setEnabled(false);
}

void Form1::Timer2_Timer()
{
    SjXs->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    if (!RecorderBusy) {
        Label12->setText(QStringLiteral("00:00:00"));
    } else {
        Label12->setText(elapsedText(StepTimer::Clock::now() - RecordStartTime));
        if (recorder_.ended()) {
            showIdle(*this);
            FJWZ->setText(StoppedText);
        }
    }

    const QString line = Label8->text();
    if (!line.isEmpty())
        Label8->setText(line.mid(1) + line.left(1));
}

void Form1::handRecorderOver()
{
    // Nothing is sent: what plays or records goes on, and a recording not yet
    // saved can still be saved from the editor. Only the status clock stops
    // asking after a device that is no longer this window's.
    showIdle(*this);
}

void Form1::takeRecorderBack()
{
    // What the editor recorded and left unsaved can be saved from here.
    BcLY->setEnabled(recorder_.holdsRecording());
}

void Form1::closeRecorder()
{
    recorder_.close();
    showIdle(*this);
    BcLY->setEnabled(false);
}

} // namespace dzq
