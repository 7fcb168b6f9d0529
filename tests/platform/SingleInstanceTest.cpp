// The single-instance lock: held while a copy runs, free after it ends, and
// not blocked by what a crashed copy left behind.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dzq;

TEST(SingleInstance, ASecondCopyFindsTheLockHeldHoweverOldUntilTheFirstEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dianziqin.lock");
    {
        SingleInstance first(path);
        ASSERT_TRUE(first.tryAcquire());
        // Acquiring again while held succeeds and keeps the lock.
        EXPECT_TRUE(first.tryAcquire()) << "asking again keeps the lock";
        QFile lock(path);
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // The lock file is backdated by three days, and the second copy still finds it held, so
        // age alone does not free a lock.
        lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
        lock.close();

        SingleInstance second(path);
        EXPECT_FALSE(second.tryAcquire());
        EXPECT_FALSE(second.isHeld());
        // A lock held by another copy is reported as not held, with no problem text.
        EXPECT_TRUE(second.problem().isEmpty());
    }
    // Once the first copy is gone at the end of the block, a new copy can take the lock.
    SingleInstance third(path);
    EXPECT_TRUE(third.tryAcquire());
}

TEST(SingleInstance, ALockLeftByAnEndedProcessOrNoPlaceForItDoesNotStopTheProgram)
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // The process id of a process that has already ended, for a lock that names a dead owner.
    const qint64 pid = ended.processId();
    ended.waitForFinished();

    QTemporaryDir dir;
    const QString path = dir.filePath("dianziqin.lock");
    QFile f(path); // what QLockFile writes: process id, program, host
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');
    f.close();
    SingleInstance next(path);
    // A lock naming an ended process on this host is taken over.
    EXPECT_TRUE(next.tryAcquire());
    EXPECT_TRUE(next.isHeld());

    SingleInstance nowhere(dir.filePath("missing/folder/dianziqin.lock"));
    // When the lock file cannot be made, tryAcquire still returns true so the program starts, but
    // the lock is not held and the problem is reported.
    EXPECT_TRUE(nowhere.tryAcquire());
    EXPECT_FALSE(nowhere.isHeld());
    EXPECT_FALSE(nowhere.problem().isEmpty());
}
