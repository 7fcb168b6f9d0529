// The media-control commands over a fake sound card: the windows' command
// strings, WAV files in each quality, names with blanks, files known by their
// content, bad commands that change nothing; the names recordings are saved under.
#include "platform/MediaControl.h"
#include "platform/SoundRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace dzq;

namespace {

// An input that only offers 44100 frames/s in stereo, and a player that plays
// until told it reached the end.
class FakeBackend final : public MediaBackend {
public:
    // When false, startCapture fails, which lets a test simulate a machine without a recording
    // input.
    bool haveInput = true;
    bool capturing = false;
    // The captured samples, interleaved left and right; deliver appends to them and clearCaptured
    // empties them.
    PcmSound sound;
    QString file;
    bool playing = false;
    // -1 until play or seek sets a position.
    qint64 position = -1;

    // The requested format is ignored: capture starts whenever an input is present, and the result
    // reports that.
    bool startCapture(int, int) override { return capturing = haveInput; }
    void stopCapture() override { capturing = false; }
    bool isCapturing() const override { return capturing; }
    const PcmSound &captured() const override { return sound; }
    void clearCaptured() override { sound.samples.clear(); }
    void openFile(const QString &path) override { file = path; }
    // A negative start keeps the last position, so play without a position resumes where seek left
    // it.
    void play(qint64 fromMs) override { playing = true; position = fromMs >= 0 ? fromMs : position; }
    // Seeking stops playback, as the mode checks after a seek expect.
    void seek(qint64 ms) override { playing = false; position = ms; }
    void stopPlayback() override { playing = false; }
    bool isPlaying() const override { return playing; }
    void closeFile() override { file.clear(); playing = false; }
    // What the input delivers while capturing: frame i is (i * 100, -i * 100).
    void deliver(int frames)
    {
        // Frame i holds (i * 100, -i * 100), so after 101 frames the last one, frame 100, is
        // (10000, -10000).
        for (int i = 0; i < frames; ++i) {
            sound.samples.push_back(int16_t(i * 100));
            sound.samples.push_back(int16_t(-i * 100));
        }
    }
};

// Reads little-endian header fields at byte offsets of the 44-byte WAV header.
struct Wav {
    QByteArray bytes;
    int u16(int at) const { return qFromLittleEndian<quint16>(bytes.constData() + at); }
    quint32 u32(int at) const { return qFromLittleEndian<quint32>(bytes.constData() + at); }
};

Wav readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields empty bytes, which the size checks then reject.
    return {f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
}

class Media : public ::testing::Test {
protected:
    // The interpreter owns the backend through the unique_ptr; the raw pointer is kept only to
    // script it and dies with the fixture.
    Media() : backend(new FakeBackend), media(std::unique_ptr<MediaBackend>(backend)) {}
    // Only the error is kept; mode() reads the reply of a status command instead.
    MediaError send(const QString &command) { return media.send(command).error; }
    QString mode() { return media.send(QStringLiteral("status NN mode")).reply; }
    // Opens a new WaveAudio device and sets up PCM recording in the given quality; the leading
    // CLOSE is expected to answer NotOpen because no device is open at that point.
    void startRecording(const QString &bits, const QString &rate)
    {
        for (const QString &c : {QStringLiteral("CLOSE NN"), QStringLiteral("OPEN NEW TYPE WaveAudio ALIAS NN"),
                                 QStringLiteral("Set NN assemble record off"), QStringLiteral("Set NN file format tag pcm"),
                                 QStringLiteral("Set NN algorithm pcm"), QStringLiteral("Set NN bitspersample ") + bits,
                                 QStringLiteral("Set NN samplespersec ") + rate, QStringLiteral("Set NN channels 2"),
                                 QStringLiteral("RECORD NN")})
            EXPECT_EQ(send(c), c == u"CLOSE NN" ? MediaError::NotOpen : MediaError::None) << c.toStdString();
    }
    // Files go into a temporary folder, so the names with blanks and Chinese characters are real
    // paths.
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    FakeBackend *backend;
    MediaInterpreter media;
};

} // namespace

TEST_F(Media, RecordingIsSavedAsPcmWavInTheQualitySet)
{
    struct Quality {
        const char *bits, *rate;
        int channels, frames;
    };
    // 101 frames of 44100/s: the same at 44100, 51 (rounded) at 22050.
    for (const Quality &q : {Quality{"16", "44100", 2, 101}, Quality{"8", "44100", 2, 101}, Quality{"8", "22050", 2, 51},
                             Quality{"8", "22050", 1, 51}}) {
        SCOPED_TRACE(testing::Message() << q.bits << "/" << q.rate << "/" << q.channels);
        startRecording(QString::fromLatin1(q.bits), QString::fromLatin1(q.rate));
        // The channel count is changed after recording has started, in lower-case keywords, and
        // still decides the saved format.
        if (q.channels == 1) {
            EXPECT_EQ(send(QStringLiteral("set nn CHANNELS 1")), MediaError::None);
        }
        EXPECT_EQ(mode(), QStringLiteral("recording"));
        backend->deliver(101);
        EXPECT_EQ(send(QStringLiteral("STOP NN")), MediaError::None);
        EXPECT_EQ(mode(), QStringLiteral("stopped"));

        // The file name contains blanks and is sent unquoted after "save NN".
        const QString file = path(QStringLiteral("演奏 录音 %1.wav").arg(q.rate));
        ASSERT_EQ(send(QStringLiteral("save NN ") + file), MediaError::None);
        EXPECT_EQ(send(QStringLiteral("close NN")), MediaError::None);

        const int bits = QByteArray(q.bits).toInt(), rate = QByteArray(q.rate).toInt();
        // Bytes per frame: 2 channels × 16 bits = 4, 2 × 8 = 2, 1 × 8 = 1; so data is 101 × 4 =
        // 404, 101 × 2 = 202, 51 × 2 = 102 or 51 × 1 = 51 bytes.
        const int block = q.channels * bits / 8;
        const Wav w = readFile(file);
        ASSERT_GE(w.bytes.size(), 44);
        const int data = q.frames * block;
        // The four-byte tags at offsets 0, 8, 12 and 36 are concatenated and compared in one
        // check.
        EXPECT_EQ(w.bytes.left(4) + w.bytes.mid(8, 8) + w.bytes.mid(36, 4), "RIFFWAVEfmt data");
        // fmt chunk size 16, format 1 (PCM), channels, rate, bytes per second = rate × block (for
        // example 22050 × 2 = 44100), block align, bits per sample, and the data chunk size.
        EXPECT_EQ((std::vector<quint32>{w.u32(16), quint32(w.u16(20)), quint32(w.u16(22)), w.u32(24), w.u32(28),
                                        quint32(w.u16(32)), quint32(w.u16(34)), w.u32(40)}),
                  (std::vector<quint32>{16, 1, quint32(q.channels), quint32(rate), quint32(rate * block),
                                        quint32(block), quint32(bits), quint32(data)}));
        // Only the mono 8-bit case has odd data, 51 bytes, so its file is 44 + 51 + 1 = 96 bytes.
        EXPECT_EQ(w.bytes.size(), 44 + data + data % 2); // RIFF chunks are padded to even lengths
        // The RIFF size counts everything after the first 8 bytes.
        EXPECT_EQ(w.u32(4), quint32(w.bytes.size() - 8));

        // Last frame of the input: (10000, -10000); at half the rate frame 50
        // is input frame 100; mono is the mean of both sides.
        const int at = 44 + (q.frames - 1) * block;
        if (bits == 16) {
            // In 16 bits the samples are stored as delivered.
            EXPECT_EQ(qint16(w.u16(at)), 10000);
            EXPECT_EQ(qint16(w.u16(at + 2)), -10000);
        } else if (q.channels == 2) {
            EXPECT_EQ(uchar(w.bytes[44]), 128); // silence is 128 in 8 bits
            // 10000 in 8 bits is 128 + 39, since 10000 / 256 ≈ 39.06; the first frame (0, 0) is
            // 128.
            EXPECT_EQ(uchar(w.bytes[at]), 128 + 39);
            EXPECT_EQ(uchar(w.bytes[at + 1]), 128 - 39);
        } else {
            // Mono takes the mean of 10000 and -10000, which is 0 and so 128.
            EXPECT_EQ(uchar(w.bytes[at]), 128);
        }
    }
}

TEST_F(Media, FilesOpenByNameWithBlanksAndByTheirContent)
{
    PcmSound tone;
    // 200 samples all at 1000, written with default format options.
    tone.samples.assign(200, 1000);
    const QString wav = path(QStringLiteral("my song 1.wav"));
    const QString mp3 = path(QStringLiteral("歌 曲.MP3"));
    const QString text = path(QStringLiteral("notes type x.wav"));
    ASSERT_TRUE(writeWavFile(wav, tone, {}));
    for (const auto &[name, bytes] : {std::pair{mp3, QByteArray("ID3\x03\0\0\0\0\0\0", 10)},
                                      std::pair{text, QByteArray("not a sound")}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The main window's play commands, keywords in any case.
    EXPECT_EQ(send(QStringLiteral("OPEN ") + wav + QStringLiteral(" TYPE WaveAudio ALIAS NN")), MediaError::None);
    // The file name with blanks reaches the backend whole, taken from between OPEN and TYPE.
    EXPECT_EQ(backend->file, wav);
    EXPECT_EQ(send(QStringLiteral("seek NN to start")), MediaError::None);
    EXPECT_EQ(backend->position, 0);
    EXPECT_EQ(send(QStringLiteral("PLAY NN FROM 0")), MediaError::None);
    EXPECT_EQ(mode(), QStringLiteral("playing"));
    // The fake reports the end of the file by no longer playing, and the status follows it.
    backend->playing = false; // the end of the file
    EXPECT_EQ(mode(), QStringLiteral("stopped"));
    EXPECT_EQ(send(QStringLiteral("Close NN")), MediaError::None);
    EXPECT_TRUE(backend->file.isEmpty());

    // By its type, or by its content when the type is empty; what cannot be
    // played is not opened.
    const struct {
        QString file;
        const char *type;
        MediaError error;
    } opens[] = {
        {mp3, "", MediaError::None},
        {QLatin1Char('"') + mp3 + QLatin1Char('"'), "MPEGVideo", MediaError::None},
        {text, "WaveAudio", MediaError::UnknownType},
        {text, "", MediaError::None}, // named .wav: left to the player
        {wav, "Sequencer", MediaError::UnknownType},
        {path(QStringLiteral("gone.mp3")), "MPEGVideo", MediaError::FileNotFound},
    };
    for (const auto &o : opens) {
        SCOPED_TRACE(o.file.toStdString() + " " + o.type);
        EXPECT_EQ(send(QStringLiteral("OPEN %1 TYPE %2 ALIAS NN").arg(o.file, QLatin1String(o.type))), o.error);
        // The backend gets a file exactly when the open succeeds, and each successful open is
        // closed before the next.
        EXPECT_EQ(backend->file.isEmpty(), o.error != MediaError::None);
        if (o.error == MediaError::None) {
            EXPECT_EQ(send(QStringLiteral("close NN")), MediaError::None);
        }
    }
    EXPECT_EQ(mode(), QStringLiteral("stopped"));
}

TEST_F(Media, BadCommandsAnswerAnErrorAndChangeNothing)
{
    // Before any open, save answers NotOpen; an open device with no captured sound answers
    // NothingRecorded.
    EXPECT_EQ(send(QStringLiteral("save NN x.wav")), MediaError::NotOpen);
    EXPECT_EQ(send(QStringLiteral("OPEN NEW TYPE WaveAudio ALIAS NN")), MediaError::None);
    EXPECT_EQ(send(QStringLiteral("save NN ") + path(QStringLiteral("empty.wav"))), MediaError::NothingRecorded);
    backend->haveInput = false;
    // A failed RECORD leaves the device stopped, and it can still be closed.
    EXPECT_EQ(send(QStringLiteral("RECORD NN")), MediaError::NoInput);
    EXPECT_EQ(mode(), QStringLiteral("stopped"));
    EXPECT_EQ(send(QStringLiteral("CLOSE NN")), MediaError::None);
    backend->haveInput = true;

    // The bad commands are sent while recording 8-bit audio at 22050 frames/s, to show that none
    // of them changes that format or stops the recording.
    startRecording(QStringLiteral("8"), QStringLiteral("22050"));
    backend->deliver(101);
    const struct {
        const char *command;
        MediaError error;
    } bad[] = {
        {"", MediaError::UnknownCommand}, {"PAUSE NN", MediaError::UnknownCommand}, {"RECORD", MediaError::Malformed},
        {"RECORD XX", MediaError::NotOpen}, {"STOP NN now", MediaError::Malformed},
        {"close NN please", MediaError::Malformed}, {"set NN", MediaError::Malformed},
        {"set NN bitspersample 12", MediaError::Malformed}, {"set NN channels 1 samplespersec 0", MediaError::Malformed},
        {"set NN samplespersec 44100x", MediaError::Malformed}, {"set NN file format tag mp3", MediaError::Malformed},
        {"save NN", MediaError::Malformed}, {"status NN", MediaError::Malformed},
        {"status NN length", MediaError::Malformed}, {"seek NN to middle", MediaError::Malformed},
        {"PLAY NN FROM 0", MediaError::WrongDevice}, {"OPEN NEW TYPE WaveAudio ALIAS NN", MediaError::AliasInUse},
        {"OPEN NEW TYPE WaveAudio", MediaError::Malformed}, {"OPEN NEW TYPE MPEGVideo ALIAS XX", MediaError::AliasInUse},
    };
    // Each bad command has a non-empty error text and an empty reply, and the mode check
    // afterwards shows recording goes on.
    for (const auto &b : bad) {
        const MediaResult r = media.send(QString::fromUtf8(b.command));
        EXPECT_EQ(r.error, b.error) << b.command;
        EXPECT_FALSE(mediaErrorText(r.error).isEmpty());
        EXPECT_TRUE(r.reply.isEmpty()) << b.command;
    }
    EXPECT_EQ(mode(), QStringLiteral("recording"));
    EXPECT_EQ(send(QStringLiteral("STOP NN")), MediaError::None);

    // A failed save keeps the recording, in the format set before the bad commands.
    EXPECT_EQ(send(QStringLiteral("save NN ") + path(QStringLiteral("no folder/x.wav"))), MediaError::WriteFailed);
    const QString file = path(QStringLiteral("x.wav"));
    ASSERT_EQ(send(QStringLiteral("save NN ") + file), MediaError::None);
    const Wav w = readFile(file);
    EXPECT_EQ((std::vector<quint32>{quint32(w.u16(22)), w.u32(24), quint32(w.u16(34)), w.u32(40)}),
              (std::vector<quint32>{2, 22050, 8, 51 * 2}));
}

TEST(RecorderNames, ARecordingIsSavedAsWav)
{
    const struct {
        const char *chosen, *replaced, *added;
    } names[] = {
        {"/r/歌", "/r/歌.wav", "/r/歌.wav"},      {"/r/歌.WAV", "/r/歌.wav", "/r/歌.WAV"},
        {"/r/歌.mp3", "/r/歌.wav", "/r/歌.mp3"},  {"/r/歌.mp", "/r/歌.mp.wav", "/r/歌.mp"},
        {"/r.ab/歌", "/r.ab/歌.wav", "/r.ab/歌.wav"},
    };
    for (const auto &n : names) {
        const QString chosen = QString::fromUtf8(n.chosen);
        // ReplaceExtension swaps ".WAV" and ".mp3" for ".wav" but appends ".wav" to ".mp";
        // AddWhenMissing keeps ".WAV", ".mp3" and ".mp" and only adds ".wav" to a bare name; a dot
        // in a folder name counts as no extension.
        EXPECT_EQ(SoundRecorder::wavName(chosen, SoundRecorder::WavName::ReplaceExtension), QString::fromUtf8(n.replaced));
        EXPECT_EQ(SoundRecorder::wavName(chosen, SoundRecorder::WavName::AddWhenMissing), QString::fromUtf8(n.added));
    }
}
