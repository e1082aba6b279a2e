// The auxiliary library: GUIDs for project ids, the machine's addresses, and
// the splash picture without a context menu.

#include "support/fixture.h"

#include "platform/os/auxlib.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

using AuxLibTest = TessalyTest;

// Across 1000 calls every GUID is 36 characters of lowercase hex in 8-4-4-4-12 groups, and all of
// them differ.
TEST_F(AuxLibTest, GuidIsNeverEmptyAndFitsAFileName)
{
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString g = GetGUID();
        ASSERT_EQ(g.size(), 36);
        ASSERT_TRUE(form.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000);
}

// Either value may be empty. When present, the address is six colon-separated lowercase hex pairs
// and the IP is a dotted quad other than loopback.
TEST_F(AuxLibTest, AddressesHaveTheirFormWhenPresent)
{
    const QString mac = GetMac(0);
    if (!mac.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9a-f]{2}:){5}[0-9a-f]{2}$")).match(mac).hasMatch())
            << mac.toStdString();
    }
    const QString ip = GetLastIP();
    if (!ip.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$")).match(ip).hasMatch())
            << ip.toStdString();
        EXPECT_NE(ip, QStringLiteral("127.0.0.1"));
    }
}

namespace {
// Counts the context-menu events it receives and accepts them, so none reach the parent.
class MenuWatcher : public QWidget
{
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        ++menus;
        e->accept();
    }
};
} // namespace

TEST_F(AuxLibTest, NoContextMenuOnTheControlNorItsWindow)
{
    MenuWatcher window;
    // setParent makes window the owner, so the control is deleted along with it.
    auto *control = new MenuWatcher;
    control->setParent(&window);
    QContextMenuEvent before(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(control, &before);
    EXPECT_EQ(control->menus, 1);

    // Returns 1 for a widget and 0 for null, and sets the policy to PreventContextMenu. The window
    // count of 0 shows the earlier event stopped at the control.
    EXPECT_EQ(PB_FlashAntiMenu(control), 1);
    EXPECT_EQ(PB_FlashAntiMenu(nullptr), 0);
    EXPECT_EQ(control->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(window.menus, 0);
}
