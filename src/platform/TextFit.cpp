#include "platform/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <climits>

namespace dzq {

namespace {

// Dynamic properties that a control keeps: the font and tip its window gave
// it, and the font and tip this fitting gave it last (a difference means the
// window has set a new one since).
const char *const DesignedFont = "dzqDesignedFont";
const char *const FittedFont = "dzqFittedFont";
const char *const DesignedTip = "dzqDesignedTip";
const char *const FittedTip = "dzqFittedTip";
const char *const WatchedWindow = "dzqKeepTextsWhole";
const char *const ScrollingText = "dzqScrollingText";

bool isPlainTextLabel(const QLabel *label)
{
    if (label->textFormat() == Qt::RichText || label->text().isEmpty())
        return false;
    return label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
}

// The text a control shows; a null text for a control that shows none of
// its own.
QString shownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return isPlainTextLabel(label) ? label->text() : QString();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *list = qobject_cast<const QComboBox *>(w))
        return list->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    return {};
}

int pixelSizeOf(const QFont &font) { return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); }

// Whether text fits control in font: on one line within its room, or, in a
// label that wraps, within its height.
bool fitsIn(const QWidget *control, const QString &text, const QFont &font, int room)
{
    const QFontMetrics metrics(font);
    if (auto *label = qobject_cast<const QLabel *>(control); label && label->wordWrap()) {
        const QRect lines = metrics.boundingRect(QRect(0, 0, room, INT_MAX / 2), int(label->alignment()) | Qt::TextWordWrap, text);
        return lines.height() <= label->contentsRect().height() - 2 * label->margin();
    }
    return metrics.horizontalAdvance(text) <= room;
}

// The font the window gave w, noticing a new one set since the last fitting.
QFont designedFont(QWidget *w)
{
    const QVariant fitted = w->property(FittedFont);
    if (!fitted.isValid() || fitted.value<QFont>() != w->font())
        w->setProperty(DesignedFont, w->font());
    return w->property(DesignedFont).value<QFont>();
}

QString designedTip(QWidget *w)
{
    const QVariant fitted = w->property(FittedTip);
    if (!fitted.isValid() || fitted.toString() != w->toolTip())
        w->setProperty(DesignedTip, w->toolTip());
    return w->property(DesignedTip).toString();
}

void giveFont(QWidget *w, const QFont &font)
{
    if (w->font() != font)
        w->setFont(font);
    if (w->property(FittedFont).value<QFont>() != font)
        w->setProperty(FittedFont, font);
}

void giveTip(QWidget *w, const QString &tip)
{
    if (w->toolTip() != tip)
        w->setToolTip(tip);
    const QVariant fitted = w->property(FittedTip);
    if (!fitted.isValid() || fitted.toString() != tip)
        w->setProperty(FittedTip, tip);
}

// A text box that is not being typed into shows the start of a text too
// long for it (after typing, Qt leaves it scrolled to where the cursor was).
void showStart(QLineEdit *edit)
{
    if (edit->hasFocus() || edit->cursorPosition() == 0)
        return;
    if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) > textRoom(edit))
        edit->setCursorPosition(0);
}

// The font and tip that let w show its text whole.
void fit(QWidget *w)
{
    if (w->property(ScrollingText).toBool())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        showStart(edit);
        // The text box of a choice list is fitted with its list, whose font
        // it takes.
        if (auto *list = qobject_cast<QComboBox *>(w->parentWidget())) {
            fit(list);
            return;
        }
    }
    // Nothing to fit in a control without a text (the percussion boxes of
    // the editor's grid, redrawn at every step).
    const QString text = shownText(w);
    if (text.isEmpty()) {
        // A tip given to a text that is gone goes with it.
        if (w->property(FittedTip).isValid())
            giveTip(w, designedTip(w));
        return;
    }
    const int room = textRoom(w);
    if (room < 0)
        return;
    const QFont designed = designedFont(w);
    const QString ownTip = designedTip(w);

    QFont chosen = designed;
    bool whole = fitsIn(w, text, designed, room);
    // Text boxes in a fixed-pitch font keep it: their columns line up with
    // something beside them.
    const bool shrinks = !qobject_cast<QLineEdit *>(w) || !QFontInfo(designed).fixedPitch();
    for (int px = pixelSizeOf(designed) - 1; !whole && shrinks && px >= MinTextPixels; --px) {
        QFont smaller = designed;
        smaller.setPixelSize(px);
        if (fitsIn(w, text, smaller, room)) {
            chosen = smaller;
            whole = true;
        }
    }
    giveFont(w, chosen);
    if (auto *list = qobject_cast<QComboBox *>(w)) {
        // The text box of a list that takes typed text shows it in the
        // list's font (Qt gives it the application's); the drop-down keeps
        // the list's own size.
        if (QLineEdit *edit = list->lineEdit(); edit && edit->font() != chosen)
            edit->setFont(chosen);
        if (list->view()->font() != designed)
            list->view()->setFont(designed);
    }

    QString tip = ownTip;
    if (!whole)
        tip = ownTip.isEmpty() || ownTip == text ? text : text + QLatin1Char('\n') + ownTip;
    giveTip(w, tip);
}

// A row of a list cut short shows its whole text as its tip.
bool showRowTip(QAbstractItemView *view, QHelpEvent *help)
{
    const QModelIndex row = view->indexAt(help->pos());
    if (!row.isValid() || !row.data(Qt::ToolTipRole).isNull())
        return false;
    const QString text = row.data(Qt::DisplayRole).toString();
    // A row wider than the list runs out of sight; a narrower one may be
    // cut short with "…".
    const QRect place = view->visualRect(row).intersected(view->viewport()->rect());
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    if (QFontMetrics(view->font()).horizontalAdvance(text) + 2 * margin <= place.width())
        return false;
    QToolTip::showText(help->globalPos(), text, view->viewport(), place);
    return true;
}

class TextFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint && event->type() != QEvent::ToolTip)
            return false;
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || !w->window()->property(WatchedWindow).toBool())
            return false;
        if (event->type() == QEvent::Paint) {
            fit(w);
            return false;
        }
        auto *view = qobject_cast<QAbstractItemView *>(w->parentWidget());
        return view && view->viewport() == w && showRowTip(view, static_cast<QHelpEvent *>(event));
    }
};

// A label that cuts a one-line text too wide for it short.
class ElidingLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const bool cuts = isPlainTextLabel(this) && !wordWrap() && !property(ScrollingText).toBool();
        const QString shown = cuts ? elidedToRoom(this, text()) : text();
        if (shown == text()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        const int m = margin();
        const QRect inside = contentsRect().adjusted(m, m, -m, -m);
        style()->drawItemText(&painter, inside, int(QStyle::visualAlignment(layoutDirection(), alignment())),
                              palette(), isEnabled(), shown, foregroundRole());
    }
};

} // namespace

void keepTextsWhole(QWidget *window)
{
    static QPointer<TextFitter> fitter;
    if (!fitter && qApp) {
        fitter = new TextFitter(qApp);
        qApp->installEventFilter(fitter);
    }
    window->setProperty(WatchedWindow, true);
}

QLabel *makeLabel(const QString &text, QWidget *parent) { return new ElidingLabel(text, parent); }

void markScrollingText(QLabel *label) { label->setProperty(ScrollingText, true); }

int textRoom(const QWidget *control)
{
    const QStyle *style = control->style();
    if (auto *label = qobject_cast<const QLabel *>(control)) {
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
        return label->contentsRect().width() - 2 * label->margin() - (label->wordWrap() ? 0 : indent);
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.iconSize = button->iconSize();
        option.icon = button->icon();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<const QPushButton *>(button))
            return -1;
        return style->subElementRect(contents, &option, button).width();
    }
    if (auto *list = qobject_cast<const QComboBox *>(control)) {
        if (list->isEditable() && list->lineEdit())
            return textRoom(list->lineEdit());
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        option.frame = list->hasFrame();
        option.currentText = list->currentText();
        option.subControls = QStyle::SC_All;
        // The style draws the text one pixel in from each side of the field.
        return style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - 2;
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // Qt keeps two pixels between the text and each side of the box, and
        // one more for the cursor after the text.
        return contents.width() - margins.left() - margins.right() - 5;
    }
    return -1;
}

QString elidedToRoom(const QWidget *control, const QString &text)
{
    const QFontMetrics metrics(control->font());
    const int room = textRoom(control);
    if (room < 0 || metrics.horizontalAdvance(text) <= room)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, room);
}

} // namespace dzq
