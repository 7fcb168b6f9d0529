/*
 * Helpers for the fault tests. They read and write files byte for byte, snapshot a folder and
 * compare snapshots file by file, and fill a data folder as after some use. Two guards make the
 * file system refuse writes while they live and undo their change in their destructors. Program
 * joins the start-up window and the main window as main() does: load() runs the start-up window's
 * checks, then showMainWindow() fires its timer, and the main window comes from the factory handed
 * to DZQQD. CaptureBackend stands in for audio capture so that a recording has samples to save.
 */
#include "FaultsSupport.h"

#include "keyboard/core/PatternLibrary.h"
#include "keyboard/core/SettingsFile.h"
#include "platform/AppPaths.h"
#include "platform/Resources.h"
#include "platform/TextFile.h"
#include "platform/WavFile.h"
#include "shared/Shared.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <csignal>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dzq::test {

namespace {

// CAP_DAC_OVERRIDE in or out of this thread's effective set (it stays permitted).
bool setDacOverride(bool on)
{
    // Version 3 of the capability interface uses two 32-bit words, hence the two-element array;
    // pid 0 names this thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // The word is chosen by dividing the capability number by 32, the bit by the remainder.
    const unsigned bit = 1u << (CAP_DAC_OVERRIDE % 32);
    auto &word = data[CAP_DAC_OVERRIDE / 32];
    // Turning it on sets the bit only if it is still permitted; turning it off leaves the
    // permitted set alone, so it can be turned back on.
    word.effective = on ? word.effective | (bit & word.permitted) : word.effective & ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed assertion here ends only this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
}

FolderSnapshot snapshot(const QString &dir)
{
    FolderSnapshot files;
    // Hidden files and every subfolder are included. Keys are relative to dir, so two snapshots of
    // one folder compare key by key.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), bytesOf(path));
    }
    return files;
}

std::string changedFiles(const FolderSnapshot &before, const FolderSnapshot &after)
{
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            changed << QStringLiteral("removed ") + it.key();
        else if (after.value(it.key()) != it.value())
            changed << QStringLiteral("changed ") + it.key();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            changed << QStringLiteral("added ") + it.key();
    return changed.join(QStringLiteral(", ")).toStdString();
}

QString scorePath(const QString &dir) { return dir + scoreFolderName() + QStringLiteral("/旧歌(乐谱).txt"); }
QString recordingPath(const QString &dir) { return dir + scoreFolderName() + QStringLiteral("/旧录音.wav"); }

void fillDataFolder(const QString &dir)
{
    const AppDirResult prepared = prepareAppDir(dir, {}, {});
    ASSERT_TRUE(prepared.ok()) << prepared.error.toStdString();
    ASSERT_TRUE(writeDefaultSettingsFile(settingsFilePath(dir)));
    ASSERT_TRUE(createPatternLibrary(dir + patternLibraryName(), LoadResString(509)));
    ASSERT_TRUE(writeTextFile(scorePath(dir), {QStringLiteral("KC4KD4KE4KF4KG8TZ")}));
    PcmSound sound;
    // 882 samples of one constant value, written in the default WAV format.
    sound.samples.assign(2 * 441, int16_t(1000));
    ASSERT_TRUE(writeWavFile(recordingPath(dir), sound, WavFormat{}));
}

void playAWhile(Form1 &w)
{
    w.SFYXYZ_KeyDown(54, 0);
    w.Timer1_Timer();
    w.SFYXYZ_KeyUp(54, 0);
    w.SFYXYZ_KeyDown(32, 0);
    w.SFYXYZ_KeyUp(32, 0);
    w.Text3->setPlainText(QStringLiteral("KC2KD2KE2TZ"));
    w.Yuepu_Click(0);
    for (int i = 0; i < 8; ++i)
        w.Timer3_Timer();
    w.BzQd->setValue(1);
    for (int i = 0; i < 64; ++i)
        w.BZDS_Timer();
    w.BzQd->setValue(0);
}

UnwritableFolders::UnwritableFolders(QStringList folders) : folders_(std::move(folders))
{
    // Read and enter stay for everyone; write is taken from all.
    for (const QString &folder : folders_)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Root passes the mode bits through CAP_DAC_OVERRIDE, so for root it is dropped from this
    // thread's effective set.
    if (::geteuid() == 0)
        droppedCapability_ = setDacOverride(false);
    // ok_ stays true only if no folder lets a probe file be created.
    for (const QString &folder : folders_)
        ok_ = ok_ && !QTemporaryFile(QDir(folder).filePath(QStringLiteral("probe-XXXXXX"))).open();
}

UnwritableFolders::~UnwritableFolders()
{
    // The capability is restored before write permission is given back to the owner.
    if (droppedCapability_)
        setDacOverride(true);
    for (const QString &folder : folders_)
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit shrinks. The hard limit is kept, so the destructor can raise it again.
    const rlimit small{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}

bool CaptureBackend::startCapture(int sampleRate, int channels)
{
    if (!haveInput)
        return false;
    // Rate and channel count are set by the first start on an empty sound; later starts add to the
    // same sound.
    if (sound.samples.empty()) {
        sound.sampleRate = sampleRate;
        sound.channels = channels;
    }
    // A fiftieth of a second per start: at 22050 Hz stereo, 22050 / 50 = 441 frames times 2
    // channels = 882 samples of 800.
    sound.samples.insert(sound.samples.end(), std::size_t(sound.sampleRate / 50 * sound.channels), int16_t(800));
    capturing = true;
    return true;
}

Program::Program(const QString &dir) : instance(lockDir.filePath(QStringLiteral("dzq.lock"))), dataDir(dir)
{
    // AppDir is global, so nothing from an earlier test carries into this start.
    AppDir.clear();
    start = new DZQQD([this]() -> QWidget * {
        // As main() makes it; the end asked for after a bad settings file is counted.
        w = new Form1;
        w->onSettingsError = [this] { ++settingsErrors; };
        w->Form_Load();
        w->show();
        return w;
    });
}

Program::~Program()
{
    if (w) {
        // The main window's clocks are stopped first, so none fires while it is being deleted.
        for (StepTimer *clock : {w->Timer1, w->Timer2, w->Timer3, w->BZDS, w->HXYS})
            clock->setEnabled(false);
        delete w.data();
    }
    // data() is null once the window has gone, and deleting null does nothing.
    delete start.data();
    AppDir.clear();
}

bool Program::load()
{
    const bool goesOn = start->load(instance, dataDir);
    // The start-up window is shown only when the start goes on.
    start->setVisible(goesOn);
    problems = start->problems();
    return goesOn;
}

Form1 *Program::showMainWindow()
{
    // Emitting the timeout runs what the start-up clock's end would run; w stays null if no main
    // window was made.
    emit start->timer1().timeout();
    return w;
}

} // namespace dzq::test
