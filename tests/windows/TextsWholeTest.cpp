// Every visible control of every window, in every panel and time signature,
// with the longest texts a user meets: its text fits (in a smaller font, not
// below the smallest readable one), or is drawn cut short with "…" (a text
// box left: from its start) and is whole in its tip.
#include "../editor_window/YYBJFixture.h"
#include "../keyboard_window/Form1Fixture.h"

#include "platform/AppPaths.h"
#include "platform/TextFit.h"
#include "score_entry/YYLR.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace dzq::test {

namespace {

// Types text key by key, as an input method hands over its characters.
void type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Whether the label or list c looks the same drawn with its text as with
// shown in its place.
bool drawnAs(QWidget *c, const QString &text, const QString &shown)
{
    auto *label = qobject_cast<QLabel *>(c);
    auto *list = qobject_cast<QComboBox *>(c);
    const auto put = [&](const QString &t) { label ? label->setText(t) : list->setItemText(list->currentIndex(), t); };
    const QImage drawn = c->grab().toImage();
    put(shown);
    const QImage cut = c->grab().toImage();
    put(text);
    return drawn == cut;
}

// The visible controls of window that cannot be read whole, a line each.
std::string unreadable(QWidget *window, const QWidget *scrolling = nullptr)
{
    window->grab(); // controls are fitted as they are drawn
    QStringList out;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c == scrolling || qobject_cast<QComboBox *>(c->parentWidget()))
            continue;
        auto *label = qobject_cast<QLabel *>(c);
        auto *list = qobject_cast<QComboBox *>(c);
        auto *edit = list ? list->lineEdit() : qobject_cast<QLineEdit *>(c);
        const QString text = label ? label->text() : list ? list->currentText() : edit ? edit->text()
                           : qobject_cast<QAbstractButton *>(c) ? static_cast<QAbstractButton *>(c)->text() : QString();
        if (text.isEmpty())
            continue;
        const QFont font = (edit ? static_cast<QWidget *>(edit) : c)->font();
        const QString what = QString::fromLatin1(c->metaObject()->className()) + QStringLiteral(" \"%1\": ").arg(text);
        if (QFontInfo(font).pixelSize() < MinTextPixels)
            out << what + QStringLiteral("font too small");
        if (label && label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                       : QFontMetrics(font).horizontalAdvance(text) <= textRoom(c))
            continue;
        if (!c->toolTip().contains(text))
            out << what + QStringLiteral("cut, and not whole in its tip");
        else if (edit ? edit->hasFocus() || edit->cursorPosition() != 0
                      : !(label || list) || !drawnAs(c, text, QFontMetrics(font).elidedText(text, Qt::ElideRight, textRoom(c))))
            out << what + QStringLiteral("cut without \"…\" or start hidden");
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_F(Form1Test, TextsWholeInEveryPanelWithTheLongestStatusAndFileNames)
{
    const QString longName = QStringLiteral("一首名字很长很长很长很长很长很长很长的歌的效果声音.wav");
    ASSERT_TRUE(QDir().mkpath(AppDir + effectsFolderName()));
    ASSERT_TRUE(QFile(AppDir + effectsFolderName() + QLatin1Char('/') + longName).open(QIODevice::WriteOnly));
    for (int tab : {0, 1, 2, 4, 5}) {
        QTest::mouseClick(w.Xxk[std::size_t(tab)], Qt::LeftButton);
        EXPECT_EQ(unreadable(&w, w.Label8), "") << "panel " << tab;
    }
    // No sound output fits in a smaller font, with no tip; the longest
    // message is cut short, whole in the tip.
    w.FJWZ->setText(QStringLiteral("内置合成器：没有可用的音频输出设备，听不到声音"));
    EXPECT_EQ(unreadable(&w, w.Label8), "");
    EXPECT_EQ(w.FJWZ->toolTip(), QString());
    w.FJWZ->setText(QStringLiteral("内置合成器：无法读取音色库文件“/home/用户/音色/很长的名字.sf2”，不会发声；"
                                   "音频驱动“pulseaudio”连接不到声音服务器，没有声音输出；服务器出现后声音自动恢复"));
    EXPECT_EQ(unreadable(&w, w.Label8), "");

    // A file name wider than the effect list: whole in the row's tip.
    QTest::mouseClick(w.Option3[22], Qt::LeftButton);
    QListWidgetItem *row = w.File2->findItems(longName, Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    const QPoint at = w.File2->visualItemRect(row).center();
    QHelpEvent tip(QEvent::ToolTip, at, w.File2->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(w.File2->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), longName);
    QToolTip::hideText();
}

TEST(TextsWhole, ScoreEntryWindowWithALongSongNameTypedAndLeft)
{
    Environment env;
    YYLR w([] {});
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.WJMC, Qt::LeftButton);
    QTest::keyClick(w.WJMC, Qt::Key_A, Qt::ControlModifier);
    type(w.WJMC, QStringLiteral("一首名字很长很长很长很长很长很长很长很长的歌"));
    QTest::mouseClick(w.Text1->viewport(), Qt::LeftButton);
    EXPECT_EQ(unreadable(&w), "");
}

TEST_F(YYBJTest, EditorShowsItsLineInstrumentsWholeInEveryTimeSignatureAndLongEntriesReadably)
{
    for (OptionButton *signature : w->JPFL) {
        QTest::mouseClick(signature, Qt::LeftButton);
        EXPECT_EQ(unreadable(w), "") << signature->text().toStdString();
        for (ChoiceList *list : w->SYYQ) // the default instruments: whole, not cut short
            EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(list->currentText()), textRoom(list))
                << list->currentText().toStdString();
    }
    // The longest instrument name, a typed volume of three digits, Chinese
    // characters typed into a melody box that is then left.
    ASSERT_TRUE(w->SYYQ[1]->setListIndex(67));
    QApplication::setActiveWindow(w);
    QLineEdit *volume = w->YQYL[0]->lineEdit();
    QTest::mouseClick(volume, Qt::LeftButton);
    QTest::keyClick(volume, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(volume, QStringLiteral("999"));
    EXPECT_EQ(unreadable(w), "");
    QTest::mouseClick(w->YF1[0], Qt::LeftButton);
    type(w->YF1[0], QStringLiteral("开头电子琴旋律测试中文字符很多很多很多很多结尾"));
    QTest::mouseClick(w->YF1[1], Qt::LeftButton);
    EXPECT_EQ(unreadable(w), "");
    EXPECT_EQ(volume->text(), QStringLiteral("999"));
    EXPECT_TRUE(w->YF1[0]->text().startsWith(QStringLiteral("开头")));
}

} // namespace dzq::test
