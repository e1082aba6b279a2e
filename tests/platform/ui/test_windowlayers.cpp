// Windows inside their owner: the layers keep the page turner above the
// pages and the popup above both, whatever is raised or shown; a window is on
// top of its layer when nothing of its layer or a lower one lies above it;
// Tab and Shift+Tab go round the fields of the window that has the keys.

#include "support/fixture.h"

#include "platform/ui/window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

class WindowLayers : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        owner = new QWidget;
        owner->setGeometry(0, 0, 600, 400);
        pageA = inside("a", windows::PageLayer);
        pageB = inside("b", windows::PageLayer);
        turner = inside("turner", windows::TurnerLayer);
        popup = inside("popup", windows::PopupLayer);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    }
    void TearDown() override
    {
        delete owner.data();
        TessalyTest::TearDown();
    }

    Window *inside(const char *name, int layer)
    {
        auto *w = new Window;
        w->setObjectName(QLatin1String(name));
        w->setGeometry(10, 10, 300, 200);
        w->placeInside(owner, layer);
        w->show();
        return w;
    }

    // The shown windows inside the owner, top first, by name.
    QStringList order() const
    {
        QStringList names;
        const QObjectList &children = owner->children();
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            if (auto *w = qobject_cast<Window *>(children.at(i)); w && !w->isHidden())
                names << w->objectName();
        return names;
    }

    QPointer<QWidget> owner;
    Window *pageA = nullptr;
    Window *pageB = nullptr;
    Window *turner = nullptr;
    Window *popup = nullptr;
};

} // namespace

TEST_F(WindowLayers, HigherLayersStayAboveWhateverIsRaisedOrShown)
{
    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList order; // top first
    };
    const QList<Step> steps = {
        {"made and shown in order", [] {}, {"popup", "turner", "b", "a"}},
        {"a hidden page raised (last of all), then shown",
         [&] {
             pageB->hide();
             pageB->raise();
             pageB->show();
         },
         {"popup", "turner", "b", "a"}},
        {"a page raised", [&] { pageA->raise(); }, {"popup", "turner", "a", "b"}},
        {"a page brought to the top", [&] { pageB->bringToTop(); }, {"popup", "turner", "b", "a"}},
        {"a page hidden and shown again",
         [&] {
             pageA->hide();
             pageA->show();
         },
         {"popup", "turner", "a", "b"}},
        {"the turner raised", [&] { turner->raise(); }, {"popup", "turner", "a", "b"}},
        {"the popup hidden, a page raised",
         [&] {
             popup->hide();
             pageB->raise();
         },
         {"turner", "b", "a"}},
        {"the popup shown", [&] { popup->show(); }, {"popup", "turner", "b", "a"}},
        {"the turner hidden and shown",
         [&] {
             turner->hide();
             pageA->raise();
             turner->show();
         },
         {"popup", "turner", "a", "b"}},
        {"a page placed inside the owner after the others",
         [&] {
             auto *c = new Window;
             c->setObjectName(QStringLiteral("c"));
             c->placeInside(owner);
             c->show();
         },
         {"popup", "turner", "c", "a", "b"}},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(order(), s.order) << s.what << ": " << order().join(u' ').toStdString();
    }
}

TEST_F(WindowLayers, OnTopOfItsLayer)
{
    pageA->raise();
    EXPECT_TRUE(pageA->onTopOfItsLayer());
    EXPECT_FALSE(pageB->onTopOfItsLayer());
    EXPECT_TRUE(turner->onTopOfItsLayer());
    EXPECT_TRUE(popup->onTopOfItsLayer());
    // A hidden window above does not count; a plain child of the owner
    // above (no window) does.
    pageA->hide();
    EXPECT_TRUE(pageB->onTopOfItsLayer());
    auto *plain = new QWidget(owner);
    plain->show();
    EXPECT_FALSE(pageB->onTopOfItsLayer());
    EXPECT_FALSE(turner->onTopOfItsLayer());
    pageB->bringToTop();
    EXPECT_TRUE(pageB->onTopOfItsLayer());
    EXPECT_TRUE(turner->onTopOfItsLayer());
    // A window not inside an owner is on top of nothing.
    Window alone;
    EXPECT_FALSE(alone.onTopOfItsLayer());
}

// Tab goes round the shown, enabled fields of the window holding the keys,
// wrapping at its ends; the owner's own field and the other windows' are not
// in its round.
TEST_F(WindowLayers, TabGoesRoundTheWindowsOwnFields)
{
    auto *outside = new QLineEdit(owner);
    outside->setObjectName(QStringLiteral("outside"));
    outside->show();
    QList<QLineEdit *> fields;
    for (const char *name : {"f1", "f2", "hidden", "disabled", "f3"}) {
        auto *f = new QLineEdit(pageA);
        f->setObjectName(QLatin1String(name));
        f->show();
        fields << f;
    }
    fields.at(2)->hide();
    fields.at(3)->setEnabled(false);
    auto *other = new QLineEdit(pageB);
    other->setObjectName(QStringLiteral("other"));
    other->show();
    pageA->raise();
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));

    fields.first()->setFocus();
    const auto tab = [](bool back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    EXPECT_EQ(tab(false), u"f2");
    EXPECT_EQ(tab(false), u"f3");
    EXPECT_EQ(tab(false), u"f1");
    EXPECT_EQ(tab(true), u"f3");
    EXPECT_EQ(tab(true), u"f2");
    EXPECT_EQ(tab(true), u"f1");
}
