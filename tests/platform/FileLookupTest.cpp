// Finding effect files by the names the settings file gives, as the Windows
// file system would.
#include "platform/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dzq;

TEST(FileLookup, ExactNameThenWithoutTrailingBlanksAndDotsThenIgnoringCaseAndNothingElse)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    QDir(dir.path()).mkdir("LOUD.WAV");
    for (const char *name : {"钟声.wav", "雷声3.wav", "鼓.WAV", "鼓.wav", "sub/b.wav"})
        ASSERT_TRUE(QFile(dir.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly)) << name;
    const auto find = [&](const QString &name) { return findFileLikeWindows(dir.path(), name); };
    EXPECT_EQ(find("钟声.wav "), dir.filePath("钟声.wav"));
    EXPECT_EQ(find("钟声.wav. . "), dir.filePath("钟声.wav"));
    EXPECT_EQ(find("雷声3.WAV"), dir.filePath("雷声3.wav"));
    EXPECT_EQ(find("雷声3.Wav  "), dir.filePath("雷声3.wav"));
    EXPECT_EQ(find("鼓.WAV"), dir.filePath("鼓.WAV")) << "an exact match wins over a case variant";
    EXPECT_TRUE(findFileLikeWindows(dir.filePath("音效"), "钟声.wav").isEmpty()) << "missing folder";
    // Leading blanks are part of the name; folders and paths name no file.
    for (const char *name : {" 钟声.wav", "雷声4.wav", "", " ", ".", "..", " . ", "sub", "sub/b.wav", "sub\\b.wav",
                             "LOUD.WAV", "loud.wav"})
        EXPECT_TRUE(find(QString::fromUtf8(name)).isEmpty()) << "'" << name << "'";
}
