// The event rules of the controls: which changes run a window's handler, and
// that one change runs it exactly once.
#include "platform/Controls.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dzq;

namespace {

// Five labels, so after "C" is added first, "70" sits at index 4, and a second fill brings the
// list to 11 items, indices 0 to 10.
const QStringList tempos = {"40", "50", "60", "70", "80"};

} // namespace

TEST(ChoiceList, FillingLeavesNoSelectionAndEachChoiceClicksExactlyOnce)
{
    ChoiceList list;
    QSignalSpy clicks(&list, &ChoiceList::clicked);
    list.addItem("C");
    list.addItems(tempos);
    // Adding items selects nothing and sends no click.
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_TRUE(list.text().isEmpty());
    EXPECT_EQ(clicks.count(), 0);

    // Each successful setListIndex sends one click, even when the index was already selected.
    EXPECT_TRUE(list.setListIndex(4));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.text(), "70");
    list.addItems(tempos);
    EXPECT_EQ(list.listIndex(), 4) << "more items keep the selection";
    EXPECT_TRUE(list.setListIndex(4));
    EXPECT_EQ(clicks.count(), 2) << "the same index clicks again";
    // -1 is accepted and clicks (the third click), while 11 (one past the last of the 11 items)
    // and -2 are rejected and leave the selection as it was.
    EXPECT_TRUE(list.setListIndex(-1));
    EXPECT_FALSE(list.setListIndex(11));
    EXPECT_FALSE(list.setListIndex(-2));
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(clicks.count(), 3) << "an index outside the list does nothing";

    list.setListIndex(1);
    // setListIndex(1) is the fourth click, and the Down key moves to index 2 and is the fifth, so
    // user and code changes click alike.
    QTest::keyClick(&list, Qt::Key_Down); // the user
    EXPECT_EQ(list.listIndex(), 2);
    EXPECT_EQ(clicks.count(), 5);

    // A window's handler replaces the one set before; an empty one ends it.
    QObject window;
    int first = 0, second = 0;
    // Handlers are kept per window object: the second replaces the first, so only the second runs
    // for index 0, and after the empty handler nothing runs for index 1.
    list.setClickHandler(&window, [&] { ++first; });
    list.setClickHandler(&window, [&] { ++second; });
    list.setListIndex(0);
    list.setClickHandler(&window, {});
    list.setListIndex(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(ChoiceList, TypingIntoAnEditableListIsAChangeNotAClick)
{
    ChoiceList list;
    list.setEditable(true);
    list.setEditable(true); // a second call must not connect typing twice
    list.setText("75");
    list.addItems(tempos);
    // Text set before filling is kept and selects no item, even though the filled items do not
    // include it.
    EXPECT_EQ(list.listIndex(), -1);
    EXPECT_EQ(list.text(), "75") << "filling the list keeps the typed text";

    QSignalSpy clicks(&list, &ChoiceList::clicked);
    QSignalSpy typed(&list, &ChoiceList::changed);
    list.lineEdit()->clear();
    // Clearing the line edit from code sends no change, so the two changes counted are the two
    // keystrokes.
    QTest::keyClicks(list.lineEdit(), "65");
    EXPECT_EQ(typed.count(), 2);
    EXPECT_EQ(list.text(), "65") << "no completion from the items";
    // Return would normally insert the typed text into an editable combo box; the count stays at 5
    // here.
    QTest::keyClick(list.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list.count(), 5) << "typed text is not added to the list";

    // Setting text from code is not a change, and selecting index 4 then overwrites the typed text
    // with the item "80".
    list.setText("90");
    ASSERT_TRUE(list.setListIndex(4));
    EXPECT_EQ(list.text(), "80");
    EXPECT_EQ(typed.count(), 2) << "text from code is no typing";
    EXPECT_EQ(clicks.count(), 1);
}

TEST(CheckBox, RunsItsHandlerOnEveryChangeAndOnlyThen)
{
    CheckBox box;
    QSignalSpy runs(&box, &CheckBox::valueChanged);
    // Of the three calls 0, 2 and 1 the handler runs once, and the value ends at 1.
    box.setValue(0);
    box.setValue(2);
    box.setValue(1);
    EXPECT_EQ(runs.count(), 1);
    EXPECT_EQ(box.value(), 1);
    // Space toggles the box from 1 to 0, which runs the handler a second time.
    QTest::keyClick(&box, Qt::Key_Space); // the user
    EXPECT_EQ(runs.count(), 2);
    EXPECT_EQ(box.value(), 0);
}

TEST(OptionButton, RunsOnlyTheHandlerOfTheButtonThatBecomesSelected)
{
    QWidget panel;
    // The three buttons share a parent, which makes them one exclusive group.
    OptionButton a("2/4", &panel), b("3/4", &panel), c("4/4", &panel);
    QSignalSpy ra(&a, &OptionButton::selected), rb(&b, &OptionButton::selected), rc(&c, &OptionButton::selected);

    // Selecting b clears a without running a's handler, and selecting b again runs nothing.
    a.setValue(true);
    b.setValue(true);
    b.setValue(true);
    EXPECT_FALSE(a.value());
    EXPECT_EQ(ra.count(), 1) << "being cleared runs nothing";
    EXPECT_EQ(rb.count(), 1) << "selecting the selected one runs nothing";
    QTest::keyClick(&c, Qt::Key_Space); // the user
    EXPECT_EQ(rc.count(), 1);

    // Clearing the selected button leaves none selected; the group still excludes.
    c.setValue(false);
    EXPECT_FALSE(a.value() || b.value() || c.value());
    a.setValue(true);
    c.setValue(true);
    EXPECT_FALSE(a.value());
    EXPECT_EQ(rc.count(), 2);
}

TEST(ScrollBar, ArrowsRaiseTheValueAndADraggedThumbChangesItOnlyWhenLetGo)
{
    ScrollBar bar;
    // A range around zero, so the drag below can reach negative values.
    bar.setRange(-20, 20);
    QSignalSpy runs(&bar, &QScrollBar::valueChanged);
    // Setting the value it already has sends no second signal.
    bar.setValue(5);
    bar.setValue(5);
    EXPECT_EQ(runs.count(), 1);
    // The right arrow raises 5 to 6, which is the second signal.
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.value(), 6) << "the right arrow raises the value";

    // While the thumb is held, moving it sends no value change; letting go sends one, with the
    // last position -12 as the value.
    bar.setSliderDown(true);
    bar.setSliderPosition(-7);
    bar.setSliderPosition(-12);
    EXPECT_EQ(runs.count(), 2);
    bar.setSliderDown(false);
    EXPECT_EQ(runs.count(), 3);
    EXPECT_EQ(bar.value(), -12);

    ScrollBar down(Qt::Vertical);
    down.setRange(0, 10);
    // On a vertical bar the down arrow also raises the value, from 0 to 1.
    QTest::keyClick(&down, Qt::Key_Down);
    EXPECT_EQ(down.value(), 1);
}
