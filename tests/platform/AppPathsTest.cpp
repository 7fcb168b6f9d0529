// Choosing and preparing the program's data folder.
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace dzq;

namespace {

class AppPathsTest : public ::testing::Test {
protected:
    // Every folder and file the tests make lives under this temporary root, which QTemporaryDir
    // removes when the fixture is destroyed.
    QTemporaryDir root;
    // The two source folders handed to prepareAppDir as shipped content; the tests compare file
    // contents to tell shipped copies from the user's own files.
    QString shippedEffects, shippedSamples;

    void SetUp() override
    {
        // Shipped effects get two files and shipped samples one, each with distinctive bytes, so a
        // later read shows which source a file came from.
        shippedEffects = makeDir("shipped/effects");
        shippedSamples = makeDir("shipped/samples");
        put(shippedEffects + "/钟声.wav", "RIFF-bell");
        put(shippedEffects + "/雷声3.wav", "RIFF-thunder");
        put(shippedSamples + "/示例.bin", "sample");
    }
    QString makeDir(const QString &rel)
    {
        // mkpath also makes missing parent folders, and its result is not checked.
        QDir().mkpath(root.filePath(rel));
        return root.filePath(rel);
    }
    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // ASSERT_TRUE in a helper only returns from put, not from the calling test, so a failed
        // open shows up as a failure followed by a missing file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing file reads as "<missing>" rather than as empty bytes, so it cannot match an
        // expected empty content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Keeps the shipped folders fixed, so each test varies only the override, the program folder
    // and the user folder.
    AppDirResult prepare(const QString &overrideDir, const QString &programDir, const QString &userDir)
    {
        return prepareAppDir(overrideDir, programDir, userDir, shippedEffects, shippedSamples);
    }
};

} // namespace

TEST_F(AppPathsTest, UsesAWritableProgramFolderAndNeverOverwritesTheUsersFiles)
{
    // The program folder already holds a file of the user's with the same name as a shipped
    // effect, to show that an existing file is not replaced.
    const QString program = makeDir("program");
    makeDir("program/音效");
    put(program + "/音效/钟声.wav", "my own bell");
    const AppDirResult r = prepare({}, program, root.filePath("user"));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.dir, program + "/");
    EXPECT_EQ(read(program + "/音效/钟声.wav"), "my own bell");
    // The missing shipped effect is copied in beside the user's file, and the samples land in a
    // second subfolder, so the two shipped sources map to different data subfolders.
    EXPECT_EQ(read(program + "/音效/雷声3.wav"), "RIFF-thunder");
    EXPECT_EQ(read(program + "/演奏记录/示例.bin"), "sample");
    // A writable program folder is enough, so the user folder given as fallback is not created at
    // all.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("user"))) << "the user folder is not touched";

    // A second start changes nothing, and a file the user deleted comes back.
    QFile::remove(program + "/音效/雷声3.wav");
    // An empty user folder is accepted because the program folder succeeds; the deleted shipped
    // file is restored, while the user's changed bell keeps its content.
    EXPECT_TRUE(prepare({}, program, {}).ok());
    EXPECT_EQ(read(program + "/音效/钟声.wav"), "my own bell");
    EXPECT_EQ(read(program + "/音效/雷声3.wav"), "RIFF-thunder");
}

TEST_F(AppPathsTest, CopiesOfReadOnlyShippedFilesCanBeChangedByTheUser)
{
    // Files of the compiled-in resources are read-only, and a copy keeps the
    // permissions of its source.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(shippedEffects + "/钟声.wav", readOnly);
    QTemporaryDir target;
    // copyMissingFiles reports success here, and the next check shows the copy is given owner
    // write permission even though its source is read-only.
    ASSERT_TRUE(copyMissingFiles(shippedEffects, target.path()));
    EXPECT_TRUE(QFileInfo(target.filePath("钟声.wav")).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(read(target.filePath("钟声.wav")), "RIFF-bell");
    // A source folder that does not exist counts as success with nothing copied.
    EXPECT_TRUE(copyMissingFiles(root.filePath("no such folder"), target.path())) << "nothing shipped: nothing to do";
}

TEST_F(AppPathsTest, FallsBackToTheUserFolderAndReportsWhenNoFolderCanBeWritten)
{
    // A program "folder" that is a file cannot take data, whoever runs the test.
    put(root.filePath("program"), "not a folder");
    // The program path names a file, so it is rejected and the user folder is created and filled
    // instead.
    AppDirResult r = prepare({}, root.filePath("program"), root.filePath("user/dianziqin"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.dir, root.filePath("user/dianziqin") + "/");
    EXPECT_EQ(read(r.dir + "音效/钟声.wav"), "RIFF-bell");
    // No euid check guards this expectation, so the choice of the user folder here does not depend
    // on whether /usr/bin can be written.
    EXPECT_EQ(prepare({}, "/usr/bin", root.filePath("user")).dir, root.filePath("user") + "/")
        << "an installed program keeps its data in the user's folder";

    // A file where the folders would have to be.
    put(root.filePath("blocked"), "file");
    // With no override and no program folder, a user folder below a file fails; r.dir still holds
    // the folder that was tried, and the error text names it.
    r = prepare({}, {}, root.filePath("blocked/dianziqin"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.dir, root.filePath("blocked/dianziqin") + "/");
    EXPECT_TRUE(r.error.contains(r.dir));
    // The override fails although a writable program folder and user folder are given: an override
    // is used alone.
    r = prepare(root.filePath("blocked/data"), makeDir("program2"), root.filePath("user"));
    EXPECT_FALSE(r.ok()) << "an override is not replaced by another folder";
    EXPECT_TRUE(r.error.contains(root.filePath("blocked/data")));
    // A file with the name of the effects subfolder blocks that subfolder, so preparation fails in
    // program2 itself; with an empty user folder there is no fallback, and the error names the
    // blocked subfolder.
    put(root.filePath("program2/音效"), "a file in the way of a data folder");
    r = prepare({}, root.filePath("program2"), {});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.dir, root.filePath("program2") + "/");
    EXPECT_TRUE(r.error.contains("音效"));

    // Permission bits do not stop the superuser, so the locked-folder case below would not fail
    // for it.
    if (::geteuid() == 0)
        return; // root may write into a read-only folder
    const QString locked = makeDir("locked");
    // Owner read and execute without write: the folder exists and can be listed but takes no new
    // files.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    r = prepare({}, locked, root.filePath("user2"));
    // Write permission is restored before the checks so the temporary root can still delete the
    // folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.dir, root.filePath("user2") + "/");
}

// Names are appended to the folder as they are: one slash between, also when
// the folder is the root ("/" gave "//演奏记录").
TEST_F(AppPathsTest, FolderPathsEndInOneSlash)
{
    // A root folder keeps its single slash, and a doubled slash is collapsed into one.
    EXPECT_EQ(folderWithSlash(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(folderWithSlash(QStringLiteral("//")), QStringLiteral("/"));
    // ".." parts are resolved, so "a/../数据/" becomes "数据/".
    EXPECT_EQ(folderWithSlash(root.path() + QStringLiteral("/a/../数据/")), root.path() + QStringLiteral("/数据/"));
    // A relative name is made absolute while still ending in the name and one slash.
    const QString relative = folderWithSlash(QStringLiteral("数据"));
    EXPECT_TRUE(QDir::isAbsolutePath(relative) && relative.endsWith(QStringLiteral("/数据/")));
}
