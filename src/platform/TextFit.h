#pragma once
// Every text a window shows stays readable whole at the size its control
// has. A text too wide for its control is drawn in a smaller font, down to
// MinTextPixels; a text too wide even then is cut short with "…" (labels
// made by makeLabel() and choice lists) or, in a text box that is not being
// typed into, shown from its start; its control's tip then shows it whole.
// The same holds for the rows of lists: a row cut short shows its whole
// text as its tip.
#include <QLabel>

namespace dzq {

// The smallest font size, in pixels, a text is shrunk to: below it Chinese
// characters of the bundled font lose their strokes.
inline constexpr int MinTextPixels = 10;

// Keeps the texts of window and of every control in it (also those made
// later) whole, each time a control is drawn.
void keepTextsWhole(QWidget *window);

// A label that cuts a one-line text too wide for it short with "…" (a
// label that wraps its text is drawn as QLabel draws it).
QLabel *makeLabel(const QString &text, QWidget *parent);

// A label whose text scrolls through it, one character at a time: its text
// is read whole over time, so it is neither shrunk nor cut short.
void markScrollingText(QLabel *label);

// The width in pixels that control has for its one-line text (a label, a
// button, a check box, an option button, a choice list or a text box); -1
// for any other widget.
int textRoom(const QWidget *control);

// text cut short with "…" to the room that control has for it, in the
// control's font; text itself when it fits.
QString elidedToRoom(const QWidget *control, const QString &text);

} // namespace dzq
