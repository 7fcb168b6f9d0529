/*
 * Sends media-control command strings to the single alias "NN" and keeps held_ (what the alias
 * holds) and running_ in step with them. Each action that opens something closes the alias first
 * and resets both. Recording stays held until save() writes it or close(), play() or a new
 * record() drops it, so ended() and failed saves keep it.
 */
#include "platform/SoundRecorder.h"

#include "platform/MessageService.h"

#include <QFileInfo>

namespace dzq {

namespace {

// Every command goes to the shared MediaControl instance, whose result carries an error and the
// device's reply.
MediaResult mci(const QString &command) { return MediaControl::instance().send(command); }

} // namespace

MediaResult SoundRecorder::record(const QString &bits, const QString &rate)
{
    // A second start must not close the recording that runs.
    if (recording())
        return {};
    // A played file or an unsaved stopped recording is dropped here.
    mci(QStringLiteral("CLOSE NN"));
    held_ = Held::Nothing;
    running_ = false;
    MediaError error = MediaError::None;
    // Every command is sent even after one fails; only the first error is returned.
    for (const QString &command :
         {QStringLiteral("OPEN NEW TYPE WaveAudio ALIAS NN"), QStringLiteral("Set NN assemble record off"),
          QStringLiteral("Set NN file format tag pcm"), QStringLiteral("Set NN algorithm pcm"),
          QStringLiteral("Set NN bitspersample ") + bits, QStringLiteral("Set NN samplespersec ") + rate,
          QStringLiteral("Set NN channels 2"), QStringLiteral("RECORD NN")}) {
        const MediaResult r = mci(command);
        if (!r.ok() && error == MediaError::None)
            error = r.error;
    }
    if (error != MediaError::None) {
        // A refused recording is closed again, and held_ stays Nothing.
        mci(QStringLiteral("CLOSE NN"));
        return {error, {}};
    }
    held_ = Held::Recording;
    running_ = true;
    return {};
}

MediaResult SoundRecorder::play(const QString &file)
{
    mci(QStringLiteral("CLOSE NN"));
    held_ = Held::Nothing;
    running_ = false;
    MediaResult result = mci(QStringLiteral("OPEN ") + file + QStringLiteral(" TYPE ") + fileType(file) +
                             QStringLiteral(" ALIAS NN"));
    if (!result.ok())
        return result;
    // Held as File once opened, so a failed PLAY still leaves ended() or close() to close it;
    // running_ follows PLAY's result.
    held_ = Held::File;
    mci(QStringLiteral("seek NN to start"));
    result = mci(QStringLiteral("PLAY NN FROM 0"));
    mci(QStringLiteral("CLOSE ANIMATION"));
    running_ = result.ok();
    return result;
}

void SoundRecorder::stop()
{
    mci(QStringLiteral("STOP NN"));
    running_ = false;
}

RecordingSave SoundRecorder::save(const QString &chosen, WavName naming)
{
    RecordingSave result;
    // With ReplaceExtension, "take.mp3" becomes "take.wav", differing from the name chosen, so an
    // existing "take.wav" needs the user's yes.
    result.file = wavName(chosen, naming);
    // The dialog asked about the name chosen; the file written may have another.
    if (result.file != chosen && QFileInfo::exists(result.file) &&
        !MessageService::instance().ask(
            QStringLiteral("提示"),
            QStringLiteral("文件“%1”已存在，要替换它吗？").arg(QFileInfo(result.file).fileName()))) {
        result.outcome = RecordingSave::Declined;
        return result;
    }
    mci(QStringLiteral("stop NN"));
    running_ = false;
    const MediaResult saved = mci(QStringLiteral("save NN ") + result.file);
    // The outcome stays Failed, the alias stays open and held_ stays Recording, so another save
    // can be tried.
    if (!saved.ok()) {
        result.error = saved.error;
        return result;
    }
    mci(QStringLiteral("close NN"));
    held_ = Held::Nothing;
    result.outcome = RecordingSave::Saved;
    return result;
}

bool SoundRecorder::ended()
{
    const MediaResult mode = mci(QStringLiteral("status NN mode"));
    // A failed status query counts as ended; only a reply starting with "stopped" does otherwise.
    if (mode.ok() && mode.reply.left(7) != u"stopped")
        return false;
    mci(QStringLiteral("STOP NN"));
    running_ = false;
    // A recording whose input gave out is kept; a file played to its end is closed.
    if (held_ != Held::Recording) {
        mci(QStringLiteral("Close NN"));
        held_ = Held::Nothing;
    }
    return true;
}

void SoundRecorder::close()
{
    mci(QStringLiteral("CLOSE NN"));
    held_ = Held::Nothing;
    running_ = false;
}

QString SoundRecorder::fileType(const QString &file)
{
    const QString ending = file.right(3);
    // The comparison is case-sensitive; any other ending gives an empty type.
    if (ending == u"wav")
        return QStringLiteral("WaveAudio");
    if (ending == u"mp3")
        return QStringLiteral("MPEGVideo");
    return {};
}

QString SoundRecorder::wavName(const QString &chosen, WavName naming)
{
    const QString wav = QStringLiteral(".wav");
    if (naming == WavName::AddWhenMissing)
        return QFileInfo(chosen).suffix().isEmpty() ? chosen + wav : chosen;
    // A dot in a folder name is no extension.
    const qsizetype n = chosen.size();
    // "my.d/ab" has a dot four from the end but a slash after it, so it becomes "my.d/ab.wav".
    if (n >= 4 && chosen[n - 4] == u'.' && !QStringView(chosen).last(3).contains(u'/'))
        return chosen.first(n - 4) + wav;
    return chosen + wav;
}

} // namespace dzq
