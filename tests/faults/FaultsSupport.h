#pragma once
// A data folder as a user's, faults of the file system made on purpose, and
// the whole program started as main() starts it, start-up window first.
#include "Fakes.h"

#include "keyboard/Form1.h"
#include "platform/MediaControl.h"
#include "platform/SingleInstance.h"
#include "startup/DZQQD.h"

#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

#include <ostream>
#include <string>

#include <sys/resource.h>

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace dzq::test {

QByteArray bytesOf(const QString &path);
void putBytes(const QString &path, const QByteArray &bytes);

// Every file below dir (relative path -> content); what changed between two.
using FolderSnapshot = QMap<QString, QByteArray>;
FolderSnapshot snapshot(const QString &dir);
std::string changedFiles(const FolderSnapshot &before, const FolderSnapshot &after);

// A data folder (dir ends in "/") after some use: shipped files, default
// settings, the pattern library, a score and a recording.
void fillDataFolder(const QString &dir);
QString scorePath(const QString &dir);     // 演奏记录/旧歌(乐谱).txt
QString recordingPath(const QString &dir); // 演奏记录/旧录音.wav

// A user plays a while: key "6" (LC) with a tick of the performance clock,
// Space, the score "KC2KD2KE2TZ" to its end, then 64 steps of the rhythm.
void playAWhile(Form1 &w);

// Folders this thread cannot write into while it lives (root drops, for this
// thread, the capability that overrides the mode bits). ok(): it worked.
class UnwritableFolders {
public:
    explicit UnwritableFolders(QStringList folders);
    ~UnwritableFolders();
    bool ok() const { return ok_; }

private:
    QStringList folders_;
    bool droppedCapability_ = false;
    bool ok_ = true;
};

// A full disk as a writer sees it: no file grows past bytes (EFBIG, no signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The recorder without a sound card: each capture start delivers a fiftieth
// of a second (or fails without an input); playing plays nothing.
class CaptureBackend final : public MediaBackend {
public:
    bool haveInput = true;
    bool capturing = false;
    PcmSound sound;
    bool startCapture(int sampleRate, int channels) override;
    void stopCapture() override { capturing = false; }
    bool isCapturing() const override { return capturing; }
    const PcmSound &captured() const override { return sound; }
    void clearCaptured() override { sound.samples.clear(); }
    void openFile(const QString &) override {}
    void play(qint64) override {}
    void seek(qint64) override {}
    void stopPlayback() override {}
    bool isPlaying() const override { return false; }
    void closeFile() override {}
};

// The program as main() starts it, on an Environment's fakes.
class Program {
public:
    explicit Program(const QString &dataDir);
    ~Program();
    bool load();             // the start-up window: lock, data folder, settings; false: it stops
    Form1 *showMainWindow(); // its clock runs out
    // Both; null when the start-up window stopped.
    Form1 *started() { return load() ? showMainWindow() : nullptr; }

    Environment env;
    QTemporaryDir lockDir;
    SingleInstance instance;
    QString dataDir;
    QPointer<DZQQD> start;
    QPointer<Form1> w;
    QStringList problems;   // what the start-up window reported
    int settingsErrors = 0; // program ends asked for by the main window
};

} // namespace dzq::test
