// The file lists of the main window: names of the matching files only, in
// case-insensitive order, with the selection kept across a refresh.
#include "keyboard/FileListBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dzq;

TEST(FileListBox, ListsMatchingFilesSortedIgnoringCaseAndKeepsTheSelection)
{
    QTemporaryDir tmp;
    QDir dir(tmp.path());
    const auto touch = [&](const char *name) {
        QFile(dir.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    };
    for (const char *n : {"b.bin", "A.BIN", "节奏.bin", "c.txt", "a.bin.txt"})
        touch(n);
    dir.mkdir(QStringLiteral("d.bin"));

    FileListBox box;
    box.setPattern(QStringLiteral("*.bin"));
    box.setPath(tmp.path()); // no trailing separator
    QStringList names;
    for (int i = 0; i < box.listCount(); ++i)
        names << box.list(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.BIN"), QStringLiteral("b.bin"), QStringLiteral("节奏.bin")}));
    EXPECT_EQ(box.listIndex(), -1);
    EXPECT_EQ(box.list(3) + box.list(-1), QString());
    box.setPattern(QStringLiteral("*.txt;*.BIN"));
    EXPECT_EQ(box.listCount(), 5);
    box.setPattern(QStringLiteral("*.bin"));

    // A refresh keeps the selected name, wherever it now stands.
    box.setListIndex(1);
    touch("0.bin");
    box.refresh();
    EXPECT_EQ(box.list(box.listIndex()), QStringLiteral("b.bin"));
    EXPECT_EQ(box.listIndex(), 2);
    dir.remove(QStringLiteral("b.bin"));
    box.refresh();
    EXPECT_EQ(box.listIndex(), -1);
    box.setListIndex(5); // out of range: ignored
    EXPECT_EQ(box.listIndex(), -1);

    box.setPath(tmp.path() + QStringLiteral("/missing"));
    EXPECT_EQ(box.listCount(), 0);
}
