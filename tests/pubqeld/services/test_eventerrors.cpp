// Runtime errors and other exceptions caught at the event boundary reach the
// program's system-error event (uf_systemerror) and its box, and the event
// loop goes on.

#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
class Thrower : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw RuntimeError(RuntimeErrorCode::ArrayBoundsExceeded, QString(), QStringLiteral("thrower"));
        return QObject::event(e);
    }
};
} // namespace

TEST_F(TessalyTest, RuntimeErrorInAnEventIsReportedNotFatal)
{
    Thrower t;
    QEvent ev(QEvent::User);
    QCoreApplication::sendEvent(&t, &ev);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(error.Number, 3);
    EXPECT_EQ(ui::script::boxes().constFirst().text,
              QStringLiteral("发生错误的对象：thrower\n发生错误原因：数组越界\n"));
    // The loop goes on: a later timer still fires.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_F(TessalyTest, OtherExceptionsAreReportedNotFatal)
{
    struct Failing : QObject
    {
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::User)
                throw std::bad_alloc();
            return QObject::event(e);
        }
    } failing;
    QEvent ev(QEvent::User);
    QCoreApplication::sendEvent(&failing, &ev);
    EXPECT_FALSE(runtime::guarded([] { throw std::out_of_range("index 7"); }));
    const auto boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].icon, ui::Icon::StopSign);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("发生错误的对象：QObject\n发生错误原因：")));
    EXPECT_EQ(boxes[1].text, QStringLiteral("发生错误原因：index 7\n"));
    EXPECT_FALSE(error.Number.has_value());
}
