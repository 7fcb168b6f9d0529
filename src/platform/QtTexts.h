#pragma once
// The texts Qt itself draws (the buttons of message boxes and input boxes,
// the open and save dialogs) in Chinese, like the program's own.
#include <QString>

class QTranslator;

namespace dzq {

// Installs Qt's simplified Chinese translation (qtbase_zh_CN.qm, Debian
// package qt6-translations-l10n) from folder, by default Qt's own
// translations folder. Returns the translator installed (owned by the
// application), or nullptr when the translation is not there: Qt's English
// texts then stay, and everything else works as before.
QTranslator *installChineseQtTexts(const QString &folder = {});

} // namespace dzq
