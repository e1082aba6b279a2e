// The one owner of the main window's keys: where they go when a field is
// named, a box closes, a page is shown or covered, a field is hidden; and the
// window's own Tab order, which never enters a window inside it.

#include "support/fixture.h"

#include "platform/ui/keys.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

QLineEdit *field(QWidget *parent, const char *name, int y)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(10, y, 100, 20);
    return e;
}

// A main window with its own two fields (the list, the tree), the guide and
// two pages inside it at one place, each page with three fields.
class KeyOwnerTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        main = new Window;
        main->resize(600, 400);
        list = field(main, "list", 10);
        tree = field(main, "tree", 40);
        guide = page("guide", {"g1"});
        a = page("a", {"a1", "a2", "a3"});
        b = page("b", {"b1", "b2", "b3"});
        ui::keys::own(main, list);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        a->hide();
        b->hide();
        list->setFocus();
    }
    void TearDown() override
    {
        delete main;
        TessalyTest::TearDown();
    }

    Window *page(const char *name, std::initializer_list<const char *> fields)
    {
        auto *w = new Window;
        w->setObjectName(QLatin1String(name));
        w->setGeometry(150, 10, 400, 300);
        w->placeInside(main);
        int y = 10;
        for (const char *f : fields) {
            field(w, f, y);
            y += 30;
        }
        w->show();
        return w;
    }
    static QLineEdit *in(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    // A key of the user's: what the program does after it is a new action.
    static void userKey(QWidget *to)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }
    static QString holder()
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }
    // Shows a page over the others, as the section tree does.
    void show(Window *p)
    {
        p->setVisible(true);
        p->bringToTop();
    }

    Window *main = nullptr;
    QLineEdit *list = nullptr, *tree = nullptr;
    Window *guide = nullptr, *a = nullptr, *b = nullptr;
};

// What the user sees takes the keys: the page on top, the main window's own
// fields; not a covered page, nor the guide under a page, nor a hidden field.
TEST_F(KeyOwnerTest, OnlyWhatTheUserSeesCanTakeTheKeys)
{
    EXPECT_TRUE(ui::keys::canTake(in(guide, "g1"))) << "the guide is what the page area shows";
    show(a);
    EXPECT_TRUE(ui::keys::canTake(in(a, "a1")));
    EXPECT_FALSE(ui::keys::canTake(in(guide, "g1")));
    show(b);
    EXPECT_FALSE(ui::keys::canTake(in(a, "a1"))) << "a page under the one shown keeps its Visible state";
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(ui::keys::canTake(in(b, "b1")));
    in(b, "b2")->hide();
    EXPECT_FALSE(ui::keys::canTake(in(b, "b2")));
    EXPECT_TRUE(ui::keys::canTake(tree));
}

// The rule, one step at a time: the field named last wins; else the field
// that had the keys, while the user sees it; else the current field of the
// page on top; else the project list.
TEST_F(KeyOwnerTest, AfterABoxTheKeysGoWhereTheRuleSays)
{
    show(a);
    // Named during the action: it wins over the field that had the keys.
    in(a, "a1")->setFocus();
    userKey(in(a, "a1"));
    ui::giveKeys(in(a, "a3"));
    list->setFocus(); // the box took them, say
    ui::keys::afterBox(in(a, "a1"));
    EXPECT_EQ(holder(), u"a3");

    // Nothing named since the user moved on: back to the field that had them.
    userKey(in(a, "a3"));
    in(a, "a2")->setFocus();
    userKey(in(a, "a2"));
    list->setFocus();
    ui::keys::afterBox(in(a, "a2"));
    EXPECT_EQ(holder(), u"a2");

    // That field covered meanwhile: the current field of the page on top.
    userKey(list);
    show(b);
    in(b, "b2")->setFocus();
    list->setFocus();
    userKey(list);
    ui::keys::afterBox(in(a, "a2"));
    EXPECT_EQ(holder(), u"b2");

    // No page shown: the list.
    b->hide();
    a->hide();
    guide->hide();
    tree->setFocus();
    userKey(tree);
    ui::keys::afterBox(in(a, "a2"));
    EXPECT_EQ(holder(), u"list");
}

// A field named on a page not shown yet (a failed check's page) gets the keys
// when its page comes up in the same action; the list's offer of the keys in
// that action does not take them away. After the user's next key it does.
TEST_F(KeyOwnerTest, ANamedFieldWaitsForItsPageAndOutranksAnOffer)
{
    show(a);
    in(a, "a1")->setFocus();
    userKey(in(a, "a1"));
    ui::giveKeys(in(b, "b3"));
    EXPECT_EQ(holder(), u"a1") << "b is not shown";
    show(b);
    EXPECT_EQ(holder(), u"b3");
    ui::keys::offer(list);
    EXPECT_EQ(holder(), u"b3");
    userKey(in(b, "b3"));
    ui::keys::offer(list);
    EXPECT_EQ(holder(), u"list");
}

// A click gives the focus before its press reaches the program's filters:
// what the clicked field's focus-in does (a code field shows its popup, and
// the owner settles) must not pull the keys back to the field named before.
TEST_F(KeyOwnerTest, AClickedFieldKeepsTheKeysFromItsFocusIn)
{
    show(a);
    QLineEdit *a1 = in(a, "a1"), *a2 = in(a, "a2");
    ui::giveKeys(a1);
    EXPECT_EQ(holder(), u"a1");
    QString inFocusIn;
    class Settles : public QObject
    {
    public:
        QString *seen;
        explicit Settles(QString *s) : seen(s) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusIn) {
                ui::keys::settle();
                *seen = holder();
            }
            return false;
        }
    } settles(&inFocusIn);
    a2->installEventFilter(&settles);
    a2->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(inFocusIn, u"a2");
    EXPECT_EQ(holder(), u"a2");
    EXPECT_EQ(ui::keys::named(), nullptr);
}

// A page shown over the one holding the keys takes them to its own current
// field: typing never goes into a page the user cannot see.
TEST_F(KeyOwnerTest, APageShownOverTheKeysTakesThem)
{
    show(a);
    in(a, "a2")->setFocus();
    userKey(in(a, "a2"));
    show(b);
    EXPECT_EQ(holder(), u"b1");
    in(b, "b3")->setFocus();
    userKey(in(b, "b3"));
    show(a);
    EXPECT_EQ(holder(), u"a2");
    show(b);
    EXPECT_EQ(holder(), u"b3");
}

// A hidden field hands the keys to its heir (a code field's data window)
// through the owner, not to the next field in tab order; without an heir to
// the page's current field; never into a covered page.
TEST_F(KeyOwnerTest, AHiddenFieldHandsTheKeysToItsHeir)
{
    show(a);
    show(b);
    QLineEdit *b1 = in(b, "b1"), *b2 = in(b, "b2"), *b3 = in(b, "b3");
    ui::keys::setHeir(b1, b3);
    b1->setFocus();
    userKey(b1);
    b1->hide();
    EXPECT_EQ(holder(), u"b3");
    b1->show();
    b1->setFocus();
    userKey(b1);
    ui::keys::setHeir(b1, nullptr);
    b3->hide();
    b1->hide();
    EXPECT_EQ(holder(), u"b2");
    // The page hidden with the keys: the page now on top.
    b2->setFocus();
    userKey(b2);
    b->hide();
    EXPECT_EQ(holder(), u"a1");
}

// Tab from the main window's own fields goes round them, never into the
// guide or a page inside it; Tab in a page goes round the page's fields.
TEST_F(KeyOwnerTest, TabGoesRoundTheWindowsOwnFields)
{
    show(a);
    tree->setFocus();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << holder();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("list"), QStringLiteral("tree"), QStringLiteral("list"),
                                 QStringLiteral("tree")}));
    in(a, "a3")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(holder(), u"a1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(holder(), u"a3");
}

} // namespace
