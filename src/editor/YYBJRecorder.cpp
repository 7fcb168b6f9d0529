// The editor's recorder: play a WAV or MP3 file, stop, record what sounds and
// save the recording, in the quality chosen, with a clock of minutes and
// seconds. It drives the recorder of the media-control alias "NN" that the
// keyboard window lends it, which the keyboard window's buttons drive too.
#include "editor/YYBJ.h"

#include "keyboard/KeyboardWindowApi.h"
#include "platform/FileDialogService.h"
#include "platform/MessageService.h"
#include "shared/Shared.h"

namespace dzq {

namespace {

enum { PlayFile = 0, Stop = 1, Record = 2, Save = 3 };

const QString ResetClockText = QStringLiteral("当前: 00:00");

QString recordingFolder() { return AppDir + QStringLiteral("演奏记录/"); }

struct Quality {
    const char *bits;
    const char *rate;
};
// "CD音质", "好音质", "普通音质".
constexpr std::array<Quality, 3> Qualities{{{"16", "44100"}, {"8", "44100"}, {"8", "22050"}}};

void tell(const QString &text) { MessageService::instance().timedInfo(QStringLiteral("提示"), text, 5000); }

} // namespace

void YYBJ::yinzi_Click()
{
    const int index = yinzi->listIndex();
    if (index < 0 || index >= int(Qualities.size()))
        return;
    RecBits = QString::fromLatin1(Qualities[std::size_t(index)].bits);
    RecRate = QString::fromLatin1(Qualities[std::size_t(index)].rate);
}

void YYBJ::resetRecorderClock()
{
    Lyjsj->setEnabled(false);
    RecMinutes = 0;
    RecSeconds = 0;
    LYSJ->setText(ResetClockText);
}

void YYBJ::LUYINJI_Click(int index)
{
    SoundRecorder &recorder = keyboard_.recorder();
    switch (index) {
    case PlayFile: {
        const QString chosen = FileDialogService::instance().openFile(
            QStringLiteral("播放录音"), recordingFolder(), QStringLiteral("演奏录音(wav) (*.wav);;音乐(mp3) (*.mp3)"));
        // A cancelled dialog sends nothing: a recording not yet saved stays.
        if (chosen.isEmpty()) {
            LUYINJI[PlayFile]->setValue(false);
            return;
        }
        RecFileName = chosen;
        const MediaResult played = recorder.play(chosen);
        RecMinutes = 0;
        RecSeconds = 0;
        if (!played.ok()) {
            resetRecorderClock();
            LUYINJI[PlayFile]->setValue(false);
            tell(QStringLiteral("无法播放：") + mediaErrorText(played.error));
            return;
        }
        Lyjsj->setEnabled(true);
        break;
    }
    case Stop:
        recorder.stop();
        resetRecorderClock();
        break;
    case Record: {
        // A second press leaves the recording that runs, and its clock, alone.
        if (recorder.recording()) {
            Lyjsj->setEnabled(true);
            break;
        }
        const MediaResult recorded = recorder.record(RecBits, RecRate);
        if (!recorded.ok()) {
            resetRecorderClock();
            LUYINJI[Record]->setValue(false);
            tell(QStringLiteral("无法录音：") + mediaErrorText(recorded.error));
            return;
        }
        Lyjsj->setEnabled(true);
        break;
    }
    case Save: {
        const QString chosen = FileDialogService::instance().saveFile(QStringLiteral("保存录音"), recordingFolder(),
                                                                      QStringLiteral("演奏录音(wav) (*.wav)"));
        if (chosen.isEmpty()) {
            LUYINJI[Save]->setValue(false);
            return;
        }
        const RecordingSave save = recorder.save(chosen, SoundRecorder::WavName::AddWhenMissing);
        if (save.outcome == RecordingSave::Declined) {
            LUYINJI[Save]->setValue(false);
            return;
        }
        RecFileName = save.file;
        resetRecorderClock();
        for (int i : {PlayFile, Record, Save})
            LUYINJI[std::size_t(i)]->setValue(false);
        // The recording stays, stopped, to be saved under another name.
        if (save.outcome == RecordingSave::Failed)
            tell(QStringLiteral("没有保存录音：") + mediaErrorText(save.error));
        break;
    }
    default:
        break;
    }
}

void YYBJ::Lyjsj_Timer()
{
    LYSJ->setText(QStringLiteral("当前: %1:%2").arg(RecMinutes).arg(RecSeconds));
    if (keyboard_.recorder().ended()) {
        resetRecorderClock();
        LUYINJI[PlayFile]->setValue(false);
        LUYINJI[Record]->setValue(false);
    }
    if (RecSeconds == 59) {
        RecMinutes += 1;
        RecSeconds = 0;
    } else {
        RecSeconds += 1;
    }
}

void YYBJ::leaveRecorder()
{
    Lyjsj->setEnabled(false);
    // A recording does not run on unseen behind the keyboard window: it is
    // stopped and kept, and can be saved there.
    if (keyboard_.recorder().recording())
        keyboard_.recorder().stop();
}

void YYBJ::wireRecorder()
{
    for (int i = 0; i < int(LUYINJI.size()); ++i)
        connect(LUYINJI[std::size_t(i)], &QAbstractButton::clicked, this, [this, i] { LUYINJI_Click(i); });
    yinzi->setClickHandler(this, [this] { yinzi_Click(); });
    yinzi->setChangeHandler(this, [this] { yinzi_Click(); });
    connect(Lyjsj, &StepTimer::timeout, this, &YYBJ::Lyjsj_Timer);
}

} // namespace dzq
