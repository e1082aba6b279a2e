// The code popup on a real desktop: it belongs to the page of its field. It
// is as tall as its entries need, Escape sends it away with the keys back in
// the field, and it goes when another section covers its page.

#include "support/desktop.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace journey;
using namespace desknames;

namespace {

const QString kPopup = QStringLiteral("w_helptree_base");
const QString kSecrecy = QStringLiteral("mj_secrcode");

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class DesktopPopup : public DesktopTest
{
protected:
    DesktopPopup() : DesktopTest(4) {}

    bool popupShown(ProgramDriver &p) { return p.get(kPopup).value(QStringLiteral("visible")).toBool(); }

    // A new project of kind 4 with 代码 on and the keys in 密级 by a real
    // click: the popup beside it shows the field's tree (its name in `tree`).
    void openSecrecyPopup(ProgramDriver &p, QString &tree)
    {
        ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
        ASSERT_TRUE(clickOn(p, kMain, QStringLiteral("uo_content/uo_helpcode")));
        ASSERT_TRUE(clickOn(p, kBase, helperOf(kSecrecy)));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, helperOf(kSecrecy)); })) << activeInfo(p);
        ASSERT_TRUE(
            DesktopSession::waitFor([&] { return !(tree = shownCodeTree(p, QStringLiteral("1-秘密"))).isEmpty(); }));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, kPopup); }));
    }
};

} // namespace

// Three entries: the popup ends under the last one, and the fields below it
// stay in sight. Escape, with the keys in the field or in the tree, sends it
// away and the keys (back) in the field take what is typed.
TEST_F(DesktopPopup, FitsItsEntriesAndEscapeClosesIt)
{
    ProgramDriver p;
    QString tree;
    ASSERT_NO_FATAL_FAILURE(openSecrecyPopup(p, tree));

    const QStringList labels = {QStringLiteral("1-秘密"), QStringLiteral("2-机密"), QStringLiteral("3-绝密")};
    const QPoint first = DesktopSession::itemCentre(p, kPopup, tree, labels.first());
    const QPoint last = DesktopSession::itemCentre(p, kPopup, tree, labels.last());
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    const int row = (last.y() - first.y()) / 2;
    const QRect popup = DesktopSession::rect(p, kPopup);
    EXPECT_LE(popup.bottom() - last.y(), row)
        << "popup " << text(popup).toStdString() << ", last entry at " << last.y() << ", rows " << row << " apart";
    EXPECT_LE(popup.top(), first.y() - row / 2);
    keepShot(QStringLiteral("popup-fits-its-entries.png"));

    // Escape in the field.
    ASSERT_TRUE(desk->key("Escape"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !popupShown(p); })) << "Escape left the popup";
    EXPECT_TRUE(keysOn(p, kBase, helperOf(kSecrecy))) << activeInfo(p);
    EXPECT_FALSE(DesktopSession::shownAt(p, popup.center(), kPopup));

    // 代码 off and on again shows it; a click into the tree, then Escape.
    ASSERT_TRUE(clickOn(p, kMain, QStringLiteral("uo_content/uo_helpcode")));
    ASSERT_TRUE(clickOn(p, kMain, QStringLiteral("uo_content/uo_helpcode")));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, kPopup); }));
    ASSERT_TRUE(clickItem(p, kPopup, tree, labels.at(1)));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kPopup, tree); })) << activeInfo(p);
    ASSERT_TRUE(desk->key("Escape"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !popupShown(p); })) << "Escape in the tree left the popup";
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, helperOf(kSecrecy)); })) << activeInfo(p);
    // What is typed next is the field's: a code taken on leaving it.
    ASSERT_TRUE(desk->key("ctrl+a"));
    ASSERT_TRUE(desk->type(QStringLiteral("2")));
    ASSERT_TRUE(desk->key("Tab"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, kSecrecy) == u"2"; }))
        << cellText(p, kBase, 0, kSecrecy).toStdString();
    EXPECT_FALSE(popupShown(p));
}

// Another section picked in the tree while the popup is open: the popup goes
// with its page, the new page is whole on the screen.
TEST_F(DesktopPopup, GoesWhenAnotherSectionIsShown)
{
    ProgramDriver p;
    QString tree;
    ASSERT_NO_FATAL_FAILURE(openSecrecyPopup(p, tree));
    const QRect popup = DesktopSession::rect(p, kPopup);
    ASSERT_TRUE(clickItem(p, kMain, QStringLiteral("uo_content/tv_dir"), QStringLiteral("二、项目简介")));
    const QString brief = QStringLiteral("w_brief");
    ASSERT_TRUE(DesktopSession::waitFor([&] { return p.get(brief).value(QStringLiteral("visible")).toBool(); }));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !popupShown(p); })) << "the popup outlived its page";
    EXPECT_TRUE(DesktopSession::shownAt(p, popup.center(), brief)) << "the popup's place does not show the page";
    keepShot(QStringLiteral("popup-after-another-section.png"));

    // Back on the base page the popup comes again with the field's focus.
    ASSERT_TRUE(clickItem(p, kMain, QStringLiteral("uo_content/tv_dir"), QStringLiteral("一、项目基本情况")));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, kBase); }));
    ASSERT_TRUE(clickOn(p, kBase, helperOf(kSecrecy)));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, kPopup); }));
}
