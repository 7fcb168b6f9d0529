/*
 * Loads Qt's simplified Chinese translation into the running application, returning null when
 * there is no application or the translation fails to load or install.
 */
#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace dzq {

QTranslator *installChineseQtTexts(const QString &folder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(app);
    // The translator is deleted on failure, so none stays half installed.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace dzq
