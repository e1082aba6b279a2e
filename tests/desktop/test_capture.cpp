// The picture buttons' mouse capture on a real desktop. It is the program's
// own: while the pointer rests on a button, another client's pointer grab is
// granted and the window manager sees a press there. The buttons follow the
// mouse as before: raised under the pointer, sunken while pressed on, flat
// once dragged off, and a click only for a release over the button.

#include "support/desktop.h"

#include <QJsonObject>
#include <csignal>

using namespace journey;
using namespace desknames;

namespace {

class DesktopCapture : public DesktopTest
{
protected:
    DesktopCapture() : DesktopTest(1) {}

    // The control that holds the mouse capture, "class name"; empty when none.
    static QString holder(ProgramDriver &p)
    {
        return p.call(QStringLiteral("at"), {{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}})
            .value(QStringLiteral("capture"))
            .toString();
    }
    static bool holds(ProgramDriver &p, const QString &button) { return holder(p).endsWith(QLatin1Char(' ') + button); }

    // The border a picture button shows: its lines hidden (flat), or shown
    // with the picture at rest (raised) or moved down and right (sunken).
    enum class Look { Flat, Raised, Sunken };
    static Look look(ProgramDriver &p, const QString &window, const QString &button, int restX)
    {
        if (!p.get(window, button + QStringLiteral("/ln_top")).value(QStringLiteral("visible")).toBool())
            return Look::Flat;
        return DesktopSession::rect(p, window, button + QStringLiteral("/p_btnpic")).x() > restX ? Look::Sunken
                                                                                                 : Look::Raised;
    }
    static const char *name(Look l) { return l == Look::Flat ? "flat" : l == Look::Raised ? "raised" : "sunken"; }

    // Waits until the input sent so far has reached the program and the work
    // it queued at once (a click's "clicked") is done.
    bool sync(ProgramDriver &p)
    {
        const unsigned long main = DesktopSession::windowId(p, kMain);
        const long mark = ++m_mark;
        return main != 0 && desk->mark(main, mark) && DesktopSession::waitFor([&] {
                   return p.call(QStringLiteral("focus")).value(QStringLiteral("synced")).toInteger() >= mark;
               });
    }

    // A place on the main window away from every picture button.
    static QPoint away(ProgramDriver &p) { return DesktopSession::centre(p, kMain, kSections); }

private:
    long m_mark = 0;
};

} // namespace

// The pointer at rest on each enabled picture button of the main window's
// toolbar and of the page turner, the button holding the capture: another
// client's pointer grab is granted (the button's capture was an X pointer
// grab, and a screenshot tool's selection or another program's drag could not
// take the pointer).
TEST_F(DesktopCapture, AnotherClientsPointerGrabWhileThePointerRestsOnAButton)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    const QString turner = QStringLiteral("w_loadon");
    const QList<std::pair<QString, const char *>> buttons = {
        {kMain, "uo_help"},      {kMain, "uo_gather"},     {kMain, "uo_about"}, {kMain, "uo_scatter"},
        {kMain, "uo_printer"},   {kMain, "uo_edit"},       {kMain, "uo_add"},   {kMain, "uo_delete"},
        {kMain, "uo_report"},    {kMain, "uo_save"},       {kMain, "uo_next"},  {kMain, "uo_prior"},
        {turner, "uo_nextpage"}, {turner, "uo_priorpage"},
    };
    QStringList tried;
    for (const auto &[window, button] : buttons) {
        SCOPED_TRACE(button);
        const QString b = QLatin1String(button);
        if (!p.get(window, b).value(QStringLiteral("enabled")).toBool())
            continue;
        ASSERT_TRUE(desk->move(away(p)));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return holder(p).isEmpty(); })) << holder(p).toStdString();
        const QPoint at = DesktopSession::centre(p, window, b);
        ASSERT_TRUE(waitReaches(p, at, window, b)) << activeInfo(p);
        ASSERT_TRUE(desk->move(at));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return holds(p, b); })) << holder(p).toStdString();
        tried << b;
        // XGrabPointer's answer: 0 GrabSuccess, 1 AlreadyGrabbed.
        const int grab = desk->grabPointer();
        EXPECT_EQ(grab, 0) << button << ": another client's pointer grab was refused ("
                           << (grab == 1 ? "AlreadyGrabbed" : std::to_string(grab)) << ")";
    }
    for (const char *must : {"uo_help", "uo_about", "uo_add", "uo_nextpage"})
        EXPECT_TRUE(tried.contains(QLatin1String(must)))
            << must << " was not enabled; tried " << tried.join(u' ').toStdString();
}

// 帮助 followed with real input: raised under the pointer, sunken while
// pressed on, flat once dragged off with the button held, and a release there
// is no click; dragged back on and released, or pressed and released on it,
// it clicks.
TEST_F(DesktopCapture, HoverPressDragOffAndRelease)
{
    const QString help = QStringLiteral("w_help"), button = QStringLiteral("uo_help");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(desk->move(away(p)));
    const int restX = DesktopSession::rect(p, kMain, button + QStringLiteral("/p_btnpic")).x();
    const QPoint on = DesktopSession::centre(p, kMain, button);
    ASSERT_TRUE(waitReaches(p, on, kMain, button)) << activeInfo(p);
    const auto waitLook = [&](Look want) {
        return DesktopSession::waitFor([&] { return look(p, kMain, button, restX) == want; }, 3000);
    };
    const auto helpShown = [&] { return p.get(help).value(QStringLiteral("visible")).toBool(); };
    // The help a click opened closed again, and the main window active.
    const auto closeHelp = [&] {
        if (helpShown()) {
            ASSERT_TRUE(p.closeWindow(help));
            ASSERT_TRUE(p.waitGone(help));
        }
        ASSERT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    };
    // The pointer comes onto the button's picture, where the picture hands it
    // over to the button (the button takes the capture), and moves on it: the
    // button's arrival. (Two moves read at once are one.)
    const auto hover = [&] {
        return desk->move(on) && DesktopSession::waitFor([&] { return holds(p, button); }, 3000)
               && desk->move(on + QPoint(1, 1));
    };
    ASSERT_TRUE(waitLook(Look::Flat)) << name(look(p, kMain, button, restX));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(hover());
        EXPECT_TRUE(waitLook(Look::Raised)) << "hover: " << name(look(p, kMain, button, restX));
        ASSERT_TRUE(desk->buttonDown());
        EXPECT_TRUE(waitLook(Look::Sunken)) << "press: " << name(look(p, kMain, button, restX));
        ASSERT_TRUE(desk->move(away(p)));
        EXPECT_TRUE(waitLook(Look::Flat)) << "dragged off: " << name(look(p, kMain, button, restX));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return holder(p).isEmpty(); })) << holder(p).toStdString();
        ASSERT_TRUE(desk->buttonUp());
        ASSERT_TRUE(sync(p));
        EXPECT_FALSE(helpShown()) << "a release off the button clicked it";
        EXPECT_EQ(look(p, kMain, button, restX), Look::Flat);

        // Pressed, dragged off and back on with the button held, released.
        ASSERT_TRUE(hover());
        ASSERT_TRUE(waitLook(Look::Raised));
        ASSERT_TRUE(desk->buttonDown());
        ASSERT_TRUE(desk->move(away(p)));
        EXPECT_TRUE(waitLook(Look::Flat)) << "dragged off: " << name(look(p, kMain, button, restX));
        ASSERT_TRUE(desk->move(on + QPoint(1, 1)));
        ASSERT_TRUE(desk->move(on + QPoint(2, 2)));
        EXPECT_TRUE(waitLook(Look::Raised)) << "dragged back: " << name(look(p, kMain, button, restX));
        ASSERT_TRUE(desk->buttonUp());
        EXPECT_TRUE(p.waitWindow(help, 3000)) << "a release after dragging back on was no click";
        ASSERT_NO_FATAL_FAILURE(closeHelp());

        // A plain click where the pointer rests.
        ASSERT_TRUE(desk->move(away(p)));
        ASSERT_TRUE(hover());
        ASSERT_TRUE(waitLook(Look::Raised));
        ASSERT_TRUE(desk->clickHere());
        EXPECT_TRUE(p.waitWindow(help, 3000)) << "a click on 帮助 did nothing";
        ASSERT_NO_FATAL_FAILURE(closeHelp());
        ASSERT_TRUE(desk->move(away(p)));
        EXPECT_TRUE(waitLook(Look::Flat)) << "left: " << name(look(p, kMain, button, restX));
    }
}

// A window of another program over the toolbar (a menu, a notification) goes
// away from over the pointer: the window system tells the main window only
// that the pointer entered, with no move. 帮助 under it is raised and holds
// the capture, so a press with no motion clicks it; left under the cover for
// another place, it lies flat again (it kept the raised border and the
// capture, and the first press elsewhere went to it).
TEST_F(DesktopCapture, AWindowGoingFromOverThePointerTellsTheButtonWhereItIs)
{
    const QString help = QStringLiteral("w_help"), button = QStringLiteral("uo_help");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    const int restX = DesktopSession::rect(p, kMain, button + QStringLiteral("/p_btnpic")).x();
    const QPoint on = DesktopSession::centre(p, kMain, button), off = away(p);
    ASSERT_TRUE(waitReaches(p, on, kMain, button)) << activeInfo(p);
    const QRect area = QRect(on, off).normalized().adjusted(-20, -20, 20, 20);
    const auto waitLook = [&](Look want) {
        return DesktopSession::waitFor([&] { return look(p, kMain, button, restX) == want; }, 3000);
    };
    struct Road
    {
        const char *name;
        QPoint from, to;
        bool holding;
        Look want;
    };
    // The click that ends the second road opens the help window.
    const Road roads[] = {
        {"off the button", on, off, false, Look::Flat},
        {"onto the button", off, on, true, Look::Raised},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        // Where the road starts, as a user comes there: onto the button, its
        // picture hands the pointer over, and the next move arrives.
        ASSERT_TRUE(desk->move(road.from + QPoint(2, 2)));
        ASSERT_TRUE(desk->move(road.from));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return holds(p, button) == !road.holding; }, 3000))
            << holder(p).toStdString();
        ASSERT_TRUE(desk->move(road.from + QPoint(1, 1)));
        ASSERT_TRUE(waitLook(road.holding ? Look::Flat : Look::Raised));
        const unsigned long cover = desk->cover(area);
        ASSERT_NE(cover, 0UL);
        ASSERT_TRUE(desk->move(road.to));
        ASSERT_TRUE(sync(p));
        desk->uncover(cover);
        EXPECT_TRUE(DesktopSession::waitFor([&] { return holds(p, button) == road.holding; }, 3000))
            << "holder: " << holder(p).toStdString();
        EXPECT_TRUE(waitLook(road.want)) << name(look(p, kMain, button, restX));
        if (!road.holding)
            continue;
        ASSERT_TRUE(desk->clickHere());
        EXPECT_TRUE(p.waitWindow(help, 3000)) << "a press with no motion did not click 帮助";
        ASSERT_TRUE(p.closeWindow(help));
        ASSERT_TRUE(p.waitGone(help));
        ASSERT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    }
}

// The help window holding the keys, the pointer comes to rest on a toolbar
// button of the main window, and a press there with no motion: the window
// manager sees the press and activates the main window, as for a press
// anywhere else on it, also while the program is too busy to ask (the
// button's capture held the pointer, and the press went to the program alone:
// the help window kept the activation now and then).
TEST_F(DesktopCapture, APressOnAToolbarButtonActivatesTheMainWindow)
{
    const QString help = QStringLiteral("w_help"), button = QStringLiteral("uo_edit");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_help")));
        ASSERT_TRUE(p.waitWindow(help));
        ASSERT_TRUE(waitActive(p, help)) << activeInfo(p);
        const QPoint at = DesktopSession::centre(p, kMain, button);
        ASSERT_TRUE(waitReaches(p, at, kMain, button)) << activeInfo(p);
        ASSERT_TRUE(desk->move(at));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return holds(p, button); })) << holder(p).toStdString();
        // The program stopped while the press is made, as a busy one: the
        // window manager activates the main window on its own.
        const pid_t program = pid_t(p.pid());
        const unsigned long main = DesktopSession::windowId(p, kMain);
        ASSERT_TRUE(program > 0 && ::kill(program, SIGSTOP) == 0);
        const bool clicked = desk->clickHere();
        const bool seen = DesktopSession::waitFor([&] { return desk->activeWindow() == main; }, 3000);
        ::kill(program, SIGCONT);
        ASSERT_TRUE(clicked);
        EXPECT_TRUE(seen) << "the window manager did not see the press on 修改项目";
        EXPECT_TRUE(waitActive(p, kMain))
            << "the press on 修改项目 left the activation where it was; " << activeInfo(p);
        ASSERT_TRUE(desk->move(away(p)));
    }
}
