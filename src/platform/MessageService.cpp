/*
 * Shows the program's message and input boxes through a service that can be swapped: a Qt
 * implementation opens modal boxes, instance() hands out the one installed now, and install()
 * replaces it or, given null, goes back to the Qt one. Each box text first has its Windows line
 * ends turned into single breaks. showBoxLater() defers a box to the event loop when an
 * application exists.
 */
#include "platform/MessageService.h"

#include "platform/StepTimer.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

#include <utility>

namespace dzq {

namespace {

// A text written with the Windows line ends, where CR CR LF and CR LF each
// end one line, with one line break per line end: Qt's boxes take every CR
// and every LF for a break of its own.
QString boxText(QString text)
{
    // CR CR LF goes first: replacing CR LF first would leave "\r\n" from "a\r\r\nb" and end with
    // two breaks instead of "a\nb".
    text.replace(QLatin1String("\r\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Only lone CRs are left after the two passes, and each becomes one break.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

class QtMessageService final : public MessageService {
public:
    void timedInfo(const QString &caption, const QString &text, int timeoutMs) override
    {
        // exec() runs an event loop of its own, which debug builds refuse inside a clock tick.
        StepTimer::expectNoTick("a message box");
        QMessageBox box(QMessageBox::Information, caption, boxText(text), QMessageBox::Ok);
        // The timer is tied to the box and accepts it like OK; a timeout of 0 or less waits for
        // the user.
        if (timeoutMs > 0)
            QTimer::singleShot(timeoutMs, &box, &QMessageBox::accept);
        box.exec();
    }
    void plain(const QString &text) override
    {
        StepTimer::expectNoTick("a message box");
        QMessageBox box(QMessageBox::NoIcon, programTitle(), boxText(text), QMessageBox::Ok);
        box.exec();
    }
    bool ask(const QString &caption, const QString &text) override
    {
        StepTimer::expectNoTick("a message box");
        QMessageBox box(QMessageBox::Question, caption, boxText(text), QMessageBox::Yes | QMessageBox::No);
        // With No as the default, Enter answers no.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    QString input(const QString &caption, const QString &prompt) override
    {
        bool ok = false;
        const QString answer = QInputDialog::getText(QApplication::activeWindow(), caption, boxText(prompt),
                                                     QLineEdit::Normal, QString(), &ok);
        // Cancel gives a null string.
        return ok ? answer : QString();
    }
};

QtMessageService defaultService;
// Starts at the Qt service and is moved only by install().
MessageService *current = &defaultService;

} // namespace

MessageService &MessageService::instance() { return *current; }

void MessageService::install(MessageService *service) { current = service ? service : &defaultService; }

void showBoxLater(std::function<void()> show)
{
    // With an application the box opens from the event loop after the current handler returns;
    // without one it opens at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(show), Qt::QueuedConnection);
    else
        show();
}

QString programTitle() { return QStringLiteral("电子琴"); }

} // namespace dzq
