// The real timed message box comes back by itself, and the window's clocks
// keep running while it is open.
#include "platform/MessageService.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dzq;

TEST(Services, TheTimedBoxClosesItselfAndWhileOpenTheWindowStaysAlive)
{
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(10);
    QElapsedTimer t;
    t.start();
    MessageService::instance().timedInfo(QStringLiteral("提示"), QStringLiteral("成功清空乐谱。。。"), 150);
    EXPECT_GE(t.elapsed(), 140);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(ticks, 3);
}
