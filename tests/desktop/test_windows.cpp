// The program's own windows on a real desktop: what the page area shows at
// log-in, which window is above which (boxes, the code popup, the page
// turner, the wait window), tooltips, and the end of the run.

#include "support/desktop.h"

#include "zorvan/mainwindow/w_loadon.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

using namespace journey;
using namespace desknames;

namespace {

class DesktopWindows : public DesktopTest
{
protected:
    // A user's click: the pointer comes to rest on the point first (a
    // picture button takes a click only once the pointer has arrived).
    bool press(const QPoint &at)
    {
        if (!desk->move(at))
            return false;
        QThread::msleep(300);
        return desk->click(at);
    }

    // Where a window of the X server stands in its stacking order (0 at the
    // bottom), -1 when it is not on the screen.
    int levelOf(unsigned long id) { return id ? int(desk->stacking().indexOf(id)) : -1; }

    // The top-level window of the X server with this title, 0 when none.
    unsigned long titled(const QString &title)
    {
        for (unsigned long w : desk->stacking())
            if (desk->title(w) == title)
                return w;
        return 0;
    }

    // Whether a tooltip of the program is on the screen.
    static bool tipShown(ProgramDriver &p)
    {
        const QJsonArray list = p.call(QStringLiteral("windows")).value(QStringLiteral("windows")).toArray();
        for (const QJsonValue &v : list) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("class")).toString() == u"QTipLabel"
                && o.value(QStringLiteral("visible")).toBool())
                return true;
        }
        return false;
    }
};

} // namespace

// At log-in the page area shows the fill-in guide, and only the program's
// own windows came up on the way: no page shown bare before it had its place
// in the main window, nothing of the main screen (the guide, the page turner)
// alone on the empty screen before the main window. A section picked covers
// the guide.
TEST_F(DesktopWindows, GuideAtLogInUntilASectionIsPicked)
{
    setKind(4);
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, QStringLiteral("w_guide")); }));

    const QStringList shown = p.shownWindows();
    const QStringList atLogIn = shown.mid(shown.lastIndexOf(QStringLiteral("w_login")));
    const QStringList pages = w_loadon::pageChain(QStringLiteral("4"));
    for (const QString &w : atLogIn)
        EXPECT_FALSE(pages.contains(w)) << w.toStdString()
                                        << " came up at log-in: " << atLogIn.join(u' ').toStdString();
    const qsizetype main = atLogIn.indexOf(kMain);
    ASSERT_GE(main, 0) << atLogIn.join(u' ').toStdString();
    for (const QString &w : atLogIn.first(main))
        EXPECT_FALSE(w == u"w_guide" || w == u"w_loadon")
            << w.toStdString() << " came up before the main window: " << atLogIn.join(u' ').toStdString();
    keepShot(QStringLiteral("guide-at-login.png"));

    ASSERT_TRUE(section(p, QStringLiteral("一、项目基本情况")));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, QStringLiteral("w_baseinfo")); }));
}

// The project check shows the wait window: a second "新增项目" checks the
// project in hand first (its name is missing here), with the box above it.
TEST_F(DesktopWindows, WaitWindowDuringTheCheck)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    const int before = int(p.shownWindows().count(QStringLiteral("w_wait_msg")));
    ASSERT_TRUE(tool(p, "uo_add"));
    const QString required = QStringLiteral("'被推荐人姓名''必须填写!");
    ASSERT_TRUE(waitBoxActive(p, required)) << boxTexts(p).join(u'|').toStdString();
    EXPECT_GT(p.shownWindows().count(QStringLiteral("w_wait_msg")), before)
        << p.shownWindows().join(u' ').toStdString();
    const unsigned long wait = titled(QStringLiteral("请稍候"));
    EXPECT_NE(wait, 0u);
    const unsigned long box = desk->activeWindow();
    EXPECT_GT(levelOf(box), levelOf(wait)) << "the box is under the wait window";
    // Both are read whole: the box does not stand over the wait window.
    const QRect boxFrame = desk->frameGeometry(box), waitFrame = desk->frameGeometry(wait);
    EXPECT_FALSE(boxFrame.intersects(waitFrame))
        << "box " << boxFrame.x() << "," << boxFrame.y() << " " << boxFrame.width() << "x" << boxFrame.height()
        << ", wait window " << waitFrame.x() << "," << waitFrame.y() << " " << waitFrame.width() << "x"
        << waitFrame.height();
    keepShot(QStringLiteral("wait-window-during-check.png"));
    ASSERT_TRUE(desk->key("Return"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return titled(QStringLiteral("请稍候")) == 0; }));
}

// The page turner is above the page shown after a failed check and its box,
// and above the program's windows only: another program in front stays so.
TEST_F(DesktopWindows, PageTurnerAboveThePageOnlyAmongOwnWindows)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(tool(p, "uo_add")); // checks the project in hand: its name is missing
    ASSERT_TRUE(waitBoxActive(p, QStringLiteral("'被推荐人姓名''必须填写!"))) << boxTexts(p).join(u'|').toStdString();
    ASSERT_TRUE(desk->key("Return"));
    // A longer wait than the others: under a loaded machine the turner's
    // half-second rounds and the window manager's answers can lag.
    const QString turnerName = QStringLiteral("w_loadon");
    EXPECT_TRUE(DesktopSession::waitFor(
        [&] {
            return DesktopSession::showsWhole(p, turnerName) && DesktopSession::shows(p, QStringLiteral("w_baseinfo"));
        },
        10000))
        << "turner as the program sees it: "
        << QJsonDocument(p.get(turnerName)).toJson(QJsonDocument::Compact).toStdString() << ", active window "
        << desk->activeWindow();

    // Another program over the turner's place, brought to the front.
    const QRect turner = DesktopSession::rect(p, turnerName);
    QProcess other;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), desk->display());
    other.setProcessEnvironment(e);
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-name"), QStringLiteral("other"), QStringLiteral("-geometry"),
                 QStringLiteral("500x300+%1+%2").arg(turner.x() - 200).arg(turner.y() - 40),
                 QStringLiteral("another program")});
    if (!other.waitForStarted(5000))
        GTEST_SKIP() << "xmessage is not installed";
    unsigned long otherWin = 0;
    ASSERT_TRUE(DesktopSession::waitFor([&] {
        for (unsigned long w : desk->stacking())
            if (desk->windowClass(w).contains(QLatin1String("other")))
                otherWin = w;
        return otherWin != 0;
    }));
    ASSERT_TRUE(press(turner.center() + QPoint(0, 60)));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return desk->activeWindow() == otherWin; }));
    QThread::msleep(1500); // three of the turner's half-second rounds
    EXPECT_FALSE(DesktopSession::shows(p, turnerName)) << "the turner stands over another program";
    other.kill();
    other.waitForFinished(3000);
}

// After log-in the page turner is on the screen, in its place, and turns the
// page: the main window's first showing hid it and showed it again at once,
// and the window manager now and then lost it for the whole run while the
// program counted it shown. About one log-in in nine lost it: ten log-ins,
// each a run of its own.
TEST_F(DesktopWindows, PageTurnerOnTheScreenAfterLogIn)
{
    const QString turner = QStringLiteral("w_loadon");
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE(run);
        ProgramDriver p;
        ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
        ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
        EXPECT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, turner); }, 3000))
            << "turner as the program sees it: "
            << QJsonDocument(p.get(turner)).toJson(QJsonDocument::Compact).toStdString();
        // Its pixels are there: the screen at its place as it paints itself.
        const QJsonObject grab = p.call(QStringLiteral("grab"), {{QStringLiteral("window"), turner}});
        const QImage painted =
            QImage::fromData(QByteArray::fromBase64(grab.value(QStringLiteral("png")).toString().toLatin1()))
                .convertToFormat(QImage::Format_RGB32);
        const QImage screen = desk->screenshot().copy(DesktopSession::rect(p, turner));
        ASSERT_EQ(painted.size(), screen.size());
        qsizetype same = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                same += painted.pixel(x, y) == screen.pixel(x, y);
        EXPECT_GT(same, qsizetype(screen.width()) * screen.height() * 9 / 10)
            << same << " of " << screen.width() * screen.height() << " pixels are the turner's";
        keepShot(QStringLiteral("turner-after-login-%1.png").arg(run));

        // 下一页 from the base page of kind 1 shows the nomination book.
        const QString next = QStringLiteral("uo_nextpage");
        const QPoint button = DesktopSession::centre(p, turner, next);
        EXPECT_TRUE(waitReaches(p, button, turner, next) && desk->click(button));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, QStringLiteral("w_specbook")); }))
            << "the page did not turn";
    }
}

// The exchange windows stand over the page turner while they are open: the
// turner put itself above them at each of its rounds.
TEST_F(DesktopWindows, ExchangeWindowsAboveThePageTurner)
{
    const QString turner = QStringLiteral("w_loadon");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    // A saved project: export is offered.
    ASSERT_TRUE(newProject(p));
    ASSERT_TRUE(typeCell(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_name"), QStringLiteral("Ex")));
    ASSERT_TRUE(tool(p, "uo_save"));
    for (const auto &[button, window] : {std::pair{"uo_scatter", "w_export"}, std::pair{"uo_gather", "w_import"}}) {
        SCOPED_TRACE(window);
        const QString exchange = QLatin1String(window);
        ASSERT_TRUE(tool(p, button));
        ASSERT_TRUE(p.waitWindow(exchange));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, exchange); }));
        const QRect both = DesktopSession::rect(p, exchange).intersected(DesktopSession::rect(p, turner));
        ASSERT_FALSE(both.isEmpty()) << "the window does not stand over the turner's place";
        // Through three of the turner's half-second rounds.
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(DesktopSession::shownAt(p, both.center(), exchange)) << "round " << i;
            QThread::msleep(200);
        }
        keepShot(exchange + QStringLiteral("-over-turner.png"));
        ASSERT_TRUE(tool(p, button)); // closes it
        ASSERT_TRUE(p.waitGone(exchange));
    }
}

// A project exported and imported again through the windows with real
// clicks and keys: each step's box comes once and takes the keys, the
// outcome is told, and the import window stays in front after the main
// window's list was filled again behind it (it went behind the main window).
// Listed and closed without an import, the import window lists and imports
// as well the next time.
TEST_F(DesktopWindows, ExportAndImportThroughTheWindows)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(typeCell(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_name"), QStringLiteral("Ex")));
    ASSERT_TRUE(tool(p, "uo_save"));

    // Waits until the n-th box whose text starts so is on the screen, active
    // (and no more of them came), and answers it with the key.
    const auto answerBox = [&](const QString &start, int n, const char *key) {
        const auto shown = [&](QString *last) {
            int count = 0;
            for (const QJsonObject &b : p.boxes()) {
                const QString text = b.value(QStringLiteral("text")).toString();
                if (text.startsWith(start)) {
                    ++count;
                    if (last)
                        *last = text;
                }
            }
            return count;
        };
        QString text;
        if (!p.waitWhileWorking([&] { return shown(&text) >= n; }) || shown(nullptr) != n || !waitBoxActive(p, text))
            return false;
        // Answered, it goes; the next box may come at once.
        const qsizetype boxes = p.boxes().size();
        return desk->key(QLatin1String(key)) && DesktopSession::waitFor([&] {
                   return DesktopSession::windowId(p, QStringLiteral("QMessageBox")) == 0 || p.boxes().size() > boxes;
               });
    };
    const auto open = [&](const char *button, const QString &window) {
        return clickTool(p, QLatin1String(button)) && p.waitWindow(window)
               && DesktopSession::waitFor([&] { return DesktopSession::shows(p, window); });
    };

    const QString exportWindow = QStringLiteral("w_export"), importWindow = QStringLiteral("w_import");
    ASSERT_TRUE(open("uo_scatter", exportWindow));
    ASSERT_TRUE(press(DesktopSession::centre(p, exportWindow, QStringLiteral("uo_checkall"))));
    ASSERT_TRUE(clickOn(p, exportWindow, QStringLiteral("cb_export")));
    ASSERT_TRUE(answerBox(QStringLiteral("数据导出完成！"), 1, "Return")) << activeInfo(p);
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_scatter")));
    ASSERT_TRUE(p.waitGone(exportWindow));

    const QString listed = QStringLiteral("成功提取1个项目数据");
    int lists = 0;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Listed, then closed without an import.
        ASSERT_TRUE(open("uo_gather", importWindow));
        ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_retrieve")));
        ASSERT_TRUE(answerBox(listed, ++lists, "Return")) << activeInfo(p);
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_gather")));
        ASSERT_TRUE(p.waitGone(importWindow));
        // Listed again and imported over the project (是).
        ASSERT_TRUE(open("uo_gather", importWindow));
        ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_retrieve")));
        ASSERT_TRUE(answerBox(listed, ++lists, "Return")) << activeInfo(p);
        ASSERT_TRUE(press(DesktopSession::centre(p, importWindow, QStringLiteral("uo_checkall"))));
        ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_import")));
        ASSERT_TRUE(answerBox(QStringLiteral("数据库中已有项目:"), round, "Return")) << activeInfo(p);
        ASSERT_TRUE(answerBox(QStringLiteral("数据导入情况:1个项目成功导入，0个项目导入失败"), round, "Return"))
            << activeInfo(p);
        EXPECT_EQ(p.cell(importWindow, QStringLiteral("dw_work"), 1, QStringLiteral("xm_recieved"))
                      .value(QStringLiteral("text"))
                      .toString(),
                  QStringLiteral("1"));
        // The main window's list refreshed behind it, the import window
        // stays where the user works, whole and active.
        EXPECT_TRUE(waitActive(p, importWindow)) << activeInfo(p);
        EXPECT_TRUE(DesktopSession::showsWhole(p, importWindow)) << activeInfo(p);
        keepShot(QStringLiteral("w_import-imported-%1.png").arg(round));
        // Closed by the toolbar, then by its own button.
        if (round == 1)
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_gather")));
        else
            ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_close")));
        ASSERT_TRUE(p.waitGone(importWindow));
        // Back in the main window, the keys are where the user sees them.
        EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            return p.call(QStringLiteral("focus")).value(QStringLiteral("shown")).toBool();
        })) << activeInfo(p);
        keepShot(QStringLiteral("w_xm_main-after-import-%1.png").arg(round));
    }
}

// The run ends at once when the main window closes with the about window open.
TEST_F(DesktopWindows, ClosingTheMainWindowWithAboutOpenEndsTheRun)
{
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("uo_about"))));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_about")));
    ASSERT_TRUE(p.closeWindow(kMain));
    ASSERT_TRUE(waitBoxActive(p, QStringLiteral("您确信要退出本系统吗?")));
    ASSERT_TRUE(desk->key("Return"));
    EXPECT_EQ(p.waitExit(3000), 0);
}

// The main window's × with the about window open: the about window goes
// before the quit question, so that the user meets no window hidden behind
// the main window; answered No, the program goes on without it.
TEST_F(DesktopWindows, AboutWindowGoesWhenTheMainWindowIsClosed)
{
    const QString about = QStringLiteral("w_about");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("uo_about"))));
    ASSERT_TRUE(p.waitWindow(about));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, about); }));
    ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("p_close"))));
    const QString question = QStringLiteral("您确信要退出本系统吗?");
    ASSERT_TRUE(waitBoxActive(p, question)) << boxTexts(p).join(u'|').toStdString();
    const unsigned long aboutId = titled(QStringLiteral("关于 Tessaly"));
    EXPECT_EQ(aboutId, 0u) << "the about window is still on the desktop, at level " << levelOf(aboutId) << " of "
                           << desk->stacking().size() << ", the main window at "
                           << levelOf(DesktopSession::windowId(p, kMain));
    keepShot(QStringLiteral("quit-question-after-about.png"));
    // No: the run goes on, the main window active, no about window.
    ASSERT_TRUE(desk->key("alt+n"));
    ASSERT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    EXPECT_EQ(titled(QStringLiteral("关于 Tessaly")), 0u);
    EXPECT_TRUE(p.running());
}

// 帮助 opens the help window on the screen, in front of the main window and
// active for the X server and for Qt, each time it opens anew. Put in the
// middle of the screen after it was shown, it was hidden and shown again at
// once: the window manager could take the hide after the new show and take
// the window off the screen, while the program held it shown and active.
TEST_F(DesktopWindows, HelpComesUpInFrontEachTimeItOpens)
{
    const QString help = QStringLiteral("w_help");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("uo_help"))));
        ASSERT_TRUE(p.waitWindow(help));
        EXPECT_TRUE(DesktopSession::waitFor(
            [&] {
                const unsigned long id = DesktopSession::windowId(p, help);
                return id != 0 && desk->activeWindow() == id
                       && levelOf(id) > levelOf(DesktopSession::windowId(p, kMain)) && DesktopSession::shows(p, help);
            },
            5000))
            << "the help window is at level " << levelOf(DesktopSession::windowId(p, help)) << " of "
            << desk->stacking().size() << "; " << activeInfo(p);
        ASSERT_TRUE(waitActive(p, help)) << activeInfo(p);
        // Closed, it is made anew at the next 帮助.
        ASSERT_TRUE(p.closeWindow(help));
        ASSERT_TRUE(p.waitGone(help));
        ASSERT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    }
}

// 帮助 on the help window that the window manager minimised (its title
// bar's button, or the request a task bar sends) brings it back: on the
// screen, not hidden, in front of the main window and active for the X
// server and for Qt. It stayed minimised: on a desktop without a task bar
// the help was gone until the program started again. (The program's other
// windows that a button shows again, the about window and the exchange
// windows, are dialogs: the window manager's minimise is undone at once.)
TEST_F(DesktopWindows, HelpMinimisedComesBackAtHelp)
{
    const QString help = QStringLiteral("w_help");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    const QPoint button = DesktopSession::centre(p, kMain, QStringLiteral("uo_help"));
    const auto backInFront = [&] {
        const unsigned long id = DesktopSession::windowId(p, help);
        return id != 0 && !desk->hidden(id) && DesktopSession::shows(p, help)
               && levelOf(id) > levelOf(DesktopSession::windowId(p, kMain)) && desk->activeWindow() == id
               && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == help;
    };
    for (const bool byTitleBar : {true, false}) {
        SCOPED_TRACE(byTitleBar ? "minimised by its title bar's button" : "minimised as a task bar asks");
        ASSERT_TRUE(press(button));
        ASSERT_TRUE(p.waitWindow(help));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, help); }));
        const unsigned long id = DesktopSession::windowId(p, help);
        ASSERT_TRUE(desk->minimisedBy(id, [&] {
            return byTitleBar ? press(desk->titleButton(id, DesktopSession::TitleButton::Minimise))
                              : desk->minimise(id);
        }));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return desk->hidden(id); })) << "it was not minimised";
        ASSERT_TRUE(press(button));
        EXPECT_TRUE(DesktopSession::waitFor(backInFront))
            << (desk->hidden(DesktopSession::windowId(p, help)) ? "hidden by the window manager; " : "") << "at level "
            << levelOf(DesktopSession::windowId(p, help)) << " of " << desk->stacking().size()
            << ", the main window at " << levelOf(DesktopSession::windowId(p, kMain)) << "; " << activeInfo(p);
        keepShot(QStringLiteral("help-back-from-minimised.png"));
        // Back, it is a window like any other: its title bar's minimise hides
        // it again and 帮助 brings it back, round after round, each read at
        // once (openbox slides it back into place from the screen's bottom
        // first), and a click on the main window then takes the keys from it.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            QPoint minimise;
            ASSERT_TRUE(DesktopSession::waitFor([&] {
                return !(minimise = desk->titleButton(id, DesktopSession::TitleButton::Minimise)).isNull();
            })) << "no minimise button in sight in its title bar";
            ASSERT_TRUE(desk->minimisedBy(id, [&] { return press(minimise); }))
                << "its title bar's minimise button at " << minimise.x() << "," << minimise.y()
                << " did not minimise it; " << activeInfo(p);
            ASSERT_TRUE(DesktopSession::waitFor([&] { return desk->hidden(id); })) << "it was not minimised";
            ASSERT_TRUE(press(button));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return !desk->hidden(id) && desk->activeWindow() == id; }))
                << activeInfo(p);
        }
        EXPECT_TRUE(DesktopSession::waitFor(backInFront)) << activeInfo(p);
        const QRect projects = DesktopSession::rect(p, kMain, kProjects);
        const QPoint list(projects.left() + 20, projects.center().y());
        ASSERT_TRUE(DesktopSession::shownAt(p, list, kMain, kProjects)) << "the help window covers the project list";
        ASSERT_TRUE(press(list));
        EXPECT_TRUE(waitActive(p, kMain)) << "a click on the main window left the keys elsewhere; " << activeInfo(p);
        ASSERT_TRUE(p.closeWindow(help));
        ASSERT_TRUE(p.waitGone(help));
        ASSERT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    }
}

// A tooltip goes when its button is clicked, and when the pointer leaves.
TEST_F(DesktopWindows, TooltipGoesOnClickAndOnLeaving)
{
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    const QPoint help = DesktopSession::centre(p, kMain, QStringLiteral("uo_help"));
    const QPoint empty = DesktopSession::centre(p, kMain, QStringLiteral("uo_content")) + QPoint(600, 0);

    // The pointer arrives on the button, then moves on it.
    const auto hover = [&] {
        if (!desk->move(help - QPoint(4, 1)))
            return false;
        QThread::msleep(100);
        return desk->move(help);
    };
    ASSERT_TRUE(hover());
    ASSERT_TRUE(DesktopSession::waitFor([&] { return tipShown(p); }))
        << QJsonDocument(p.call(QStringLiteral("windows"))).toJson().toStdString();
    ASSERT_TRUE(desk->move(empty));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !tipShown(p); }, 1000)) << "the tip stayed after leaving";

    // Clicked as soon as the pointer is on it, before the tip's wake-up: no
    // tip comes after the click.
    ASSERT_TRUE(hover());
    ASSERT_TRUE(desk->click(help));
    QThread::msleep(1500);
    EXPECT_FALSE(tipShown(p)) << "a tip came after the click";
}

// The code popup stands beside its field, whole on the screen, and a box is
// above it: with 代码 turned on while the field is in use, after Tab from a
// plain field into a coded one, and when the list refuses one more entry.
TEST_F(DesktopWindows, CodePopupBesideItsFieldUnderTheBoxes)
{
    setKind(6);
    const QString page = QStringLiteral("w_finishman");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(showSection(p, QStringLiteral("二、主要完成人情况"), page));
    const int limit = 15;
    for (int i = 1; i <= limit; ++i) {
        if (i > 1) {
            ASSERT_TRUE(p.click(page, QStringLiteral("cb_add")));
            ASSERT_TRUE(p.waitGet(page, QStringLiteral("dw_work"),
                                  [&](const QJsonObject &r) {
                                      return r.value(QStringLiteral("rows")).toInt() == i
                                             && r.value(QStringLiteral("row")).toInt() == i;
                                  })
                            .value(QStringLiteral("ok"))
                            .toBool());
        }
        ASSERT_TRUE(typeCell(p, page, i, QStringLiteral("ry_name"), QStringLiteral("Name%1").arg(i)));
    }
    const QString coded = QStringLiteral("xb_sexcode");
    const QString helper = helperOf(coded);
    const QRect screen(0, 0, 1024, 768);
    const QString popup = QStringLiteral("w_helptree_base");
    const auto popupBeside = [&](const QString &what) {
        const QRect field = DesktopSession::rect(p, page, helper);
        QRect placed;
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            placed = DesktopSession::rect(p, popup);
            return screen.contains(placed) && !placed.intersects(field) && DesktopSession::showsWhole(p, popup);
        })) << what.toStdString()
            << ": popup " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height()
            << ", field " << field.y() << "-" << field.bottom();
    };

    // 代码 turned on while the coded field has the cursor.
    ASSERT_TRUE(focusHelper(p, page, coded));
    ASSERT_TRUE(toggleCodeHelp(p));
    popupBeside(QStringLiteral("turned on"));

    // From a plain field into the coded one by Tab.
    ASSERT_TRUE(clickCell(p, page, QStringLiteral("ry_name")) || clickCell(p, page, QStringLiteral("ry_name")));
    ASSERT_TRUE(desk->key("Tab"));
    popupBeside(QStringLiteral("after Tab"));

    // One more entry refused: its box above the popup, read whole.
    const QString refused = QStringLiteral("完成人员不能超过%1个!").arg(limit);
    ASSERT_TRUE(p.click(page, QStringLiteral("cb_add")));
    ASSERT_TRUE(waitBoxActive(p, refused)) << boxTexts(p).join(u'|').toStdString();
    const QString box = QStringLiteral("QMessageBox");
    EXPECT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::showsWhole(p, box); }));
    QThread::msleep(1000); // the program's timers have had their rounds
    EXPECT_TRUE(DesktopSession::showsWhole(p, box));
    keepShot(QStringLiteral("popup-with-limit-box.png"));
    ASSERT_TRUE(desk->key("Return"));
}
