// The boxes Qt draws for the program, opened as a user opens them: the
// editor's help has one line break per line of its text, and the buttons are
// in Chinese when Qt's translation is installed, in English without it.
#include "../editor_window/YYBJFixture.h"

#include "platform/QtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace dzq::test {

TEST_F(YYBJTest, HelpBoxHasNoEmptyLinesAndItsButtonIsChineseWhenQtsTranslationIsInstalled)
{
    // Clicks the help button with the real boxes in use; the text and the
    // button of the box that opens, which is then closed.
    MessageService::install(nullptr);
    const auto openHelp = [this] {
        std::pair<QString, QString> seen;
        QTimer::singleShot(0, [&seen] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen = {box->text(), box->buttons().value(0)->text()};
                box->accept();
            }
        });
        QTest::mouseClick(w->BZWJ, Qt::LeftButton);
        return seen;
    };
    QTemporaryDir noTranslations;
    EXPECT_EQ(installChineseQtTexts(noTranslations.path()), nullptr);
    const auto [text, english] = openHelp();
    EXPECT_EQ(english, QStringLiteral("OK"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8) << text.toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("电子琴相同！"));

    std::unique_ptr<QTranslator> chinese(installChineseQtTexts());
    if (!chinese)
        GTEST_SKIP() << "Qt's Chinese translation is not installed (qt6-translations-l10n)";
    EXPECT_EQ(openHelp().second, QStringLiteral("确定"));
}

} // namespace dzq::test
