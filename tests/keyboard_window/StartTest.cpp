// The score entry window takes the screen and gives it back: the main window
// shows again through its activation, and what the box held is still there.
// The playing surface is ready at once, mute strip and keys, although the
// entry window held the focus: a desktop without a window manager may never
// hand it back with a focus event. (What the first activation sends is in the
// stored message logs.)
#include "Form1Fixture.h"

#include "score_entry/YYLR.h"

#include <QApplication>
#include <QPushButton>

using namespace dzq;

using Form1ScoreEntry = test::Form1Test;

TEST_F(Form1ScoreEntry, RoundTripKeepsTheBoxAndReadiesThePlayingSurface)
{
    w.Text3->setPlainText(QStringLiteral("KC8KD"));
    const QWidgetList before = QApplication::topLevelWidgets();
    QApplication::processEvents();
    w.XINJIAN->click();
    EXPECT_FALSE(w.isVisible());
    YYLR *entry = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *y = qobject_cast<YYLR *>(top); y && y->isVisible() && !before.contains(top))
            entry = y;
    ASSERT_NE(entry, nullptr);
    entry->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(entry->isActiveWindow());
    EXPECT_TRUE(w.Label1->isHidden());
    entry->FANHUI->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Text3->toPlainText(), QStringLiteral("KC8KD"));
    EXPECT_FALSE(w.Label1->isHidden());
    EXPECT_TRUE(w.Picture1[0]->isEnabled() && w.Picture1[64]->isEnabled());
    // The later activation fills no list twice.
    EXPECT_EQ(w.ComSounds[0]->count(), 129);
    EXPECT_EQ(w.YQSZ[3]->count(), 47);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
