// Windows the user can always reach, as the X server shows them: a box stays
// on top and takes back the activation from any click on a window of the
// program, the wait window never takes it; an exchange window stays in front
// of the main window, through its own boxes and clicks on the main window
// behind it; a toolbar button takes a press that follows a pointer jump from
// the button next to it; a box or modal window that the window manager
// minimises comes back within reach, and a minimised exchange window leaves
// the program usable; the real file dialog keeps the keys through a click
// behind it.

#include "support/desktop.h"

#include "platform/registry/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

using namespace journey;
using namespace desknames;

namespace {

const QString kNameRequired = QStringLiteral("'项目名称''必须填写!");
class DesktopReach : public DesktopTest
{
protected:
    // The top-level window of the X server with this title, 0 when none.
    unsigned long titled(const QString &title)
    {
        for (unsigned long w : desk->stacking())
            if (desk->title(w) == title)
                return w;
        return 0;
    }
    // Where a window stands in the X server's stacking (0 at the bottom), -1
    // when it is not on the screen.
    int levelOf(unsigned long id) { return id ? int(desk->stacking().indexOf(id)) : -1; }

    // Whether the box is within reach: the active window for the X server
    // and for Qt, and no window of the program that the X server stacks
    // above it covers any part of it.
    std::string boxInReach(ProgramDriver &p)
    {
        const unsigned long box = DesktopSession::windowId(p, kBox);
        if (box == 0)
            return "no box";
        std::string why;
        const QList<unsigned long> stack = desk->stacking();
        const QRect boxFrame = desk->frameGeometry(box);
        for (const QString &w :
             {kMain, QStringLiteral("w_wait_msg"), QStringLiteral("w_export"), QStringLiteral("w_import")}) {
            const unsigned long id = DesktopSession::windowId(p, w);
            if (id != 0 && stack.contains(id) && stack.indexOf(id) > stack.indexOf(box)
                && desk->frameGeometry(id).intersects(boxFrame))
                why += w.toStdString() + " covers the box; ";
        }
        if (desk->activeWindow() != box)
            why += "the X server's active window is not the box; ";
        if (p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() != kBox)
            why += "Qt's active window is not the box; ";
        return why.empty() ? why : why + activeInfo(p);
    }
    // The box that asks for the project's name, up and active after a second
    // 新增项目 on a numbered project.
    void nameRequired(ProgramDriver &p)
    {
        ASSERT_NO_FATAL_FAILURE(numberedProject(p));
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
        ASSERT_TRUE(waitBoxActive(p, kNameRequired)) << boxTexts(p).join(u'|').toStdString() << activeInfo(p);
    }
    // A new project with its number typed and its name missing: 新增项目 then
    // checks it and asks for the name.
    void numberedProject(ProgramDriver &p)
    {
        ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno"))) << activeInfo(p);
        ASSERT_TRUE(desk->type(QStringLiteral("001")));
    }

    // Whether the box stays within reach for `ms`, read every few
    // milliseconds: what is read in between is what a key typed then meets.
    std::string staysInReach(ProgramDriver &p, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (const unsigned long box = DesktopSession::windowId(p, kBox); box == 0)
                return "no box";
            else if (const unsigned long active = desk->activeWindow(); active != box)
                return "after " + std::to_string(clock.elapsed()) + " ms the X server's active window is "
                       + desk->title(active).toStdString() + " (" + desk->windowClass(active).toStdString()
                       + "), not the box";
            QThread::msleep(5);
        }
        return boxInReach(p);
    }
};

} // namespace

// Kind 6: a second 新增项目 with the project's name missing asks for it while
// the wait window shows. Clicks behind the box (the toolbar, the page, both
// trees, the page turner, the wait window) leave the box on top and active
// for the X server and for Qt, and Return answers it; the main window is
// then active again and the keys are in the field the box named.
TEST_F(DesktopReach, ABoxStaysWithinReachWhateverIsClickedBehindIt)
{
    setKind(6);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(nameRequired(p));
    const QString required = kNameRequired;
    const unsigned long wait = titled(QStringLiteral("请稍候"));
    ASSERT_NE(wait, 0UL) << "the wait window is not shown beside the box";

    const QRect page = DesktopSession::rect(p, kBase, kWork);
    const QRect waitFrame = desk->frameGeometry(wait);
    const QList<std::pair<const char *, QPoint>> behind = {
        {"新增项目", DesktopSession::centre(p, kMain, QStringLiteral("uo_add"))},
        {"the page", page.topLeft() + QPoint(page.width() / 3, 40)},
        {"the wait window", waitFrame.center()},
        {"the section tree", DesktopSession::centre(p, kMain, kSections)},
        {"the project list", DesktopSession::centre(p, kMain, kProjects)},
        {"下一页", DesktopSession::centre(p, QStringLiteral("w_loadon"), QStringLiteral("uo_nextpage"))},
        {"保存项目", DesktopSession::centre(p, kMain, QStringLiteral("uo_save"))},
        {"the page near its top", page.topLeft() + QPoint(page.width() / 2, 6)},
    };
    for (const auto &[what, at] : behind) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(at.isNull());
        ASSERT_TRUE(desk->click(at));
        const std::string why = staysInReach(p, 800);
        EXPECT_TRUE(why.empty()) << why;
        EXPECT_EQ(boxCount(p, required), 1) << boxTexts(p).join(u'|').toStdString();
    }
    keepShot(QStringLiteral("box-after-clicks-behind.png"));

    ASSERT_TRUE(desk->key("Return"));
    ASSERT_TRUE(p.waitGone(kBox)) << "Return did not reach the box: " << activeInfo(p);
    EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_name")); })) << activeInfo(p);
    EXPECT_EQ(boxCount(p, required), 1);
}

// The same box, asked again and again: a Return typed right after a click
// behind it answers it, whatever was clicked (it went to the window clicked,
// which the window manager had made active, and was lost).
TEST_F(DesktopReach, AReturnRightAfterAClickBehindTheBoxAnswersIt)
{
    setKind(6);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(numberedProject(p));
    const QString required = kNameRequired;
    const QRect page = DesktopSession::rect(p, kBase, kWork);
    const QList<std::pair<const char *, QPoint>> behind = {
        {"新增项目", DesktopSession::centre(p, kMain, QStringLiteral("uo_add"))},
        {"the page", page.topLeft() + QPoint(page.width() / 3, 40)},
        {"the project list", DesktopSession::centre(p, kMain, kProjects)},
        {"the toolbar's background",
         DesktopSession::rect(p, kMain, QStringLiteral("uo_next")).center()
             + QPoint(DesktopSession::rect(p, kMain, QStringLiteral("uo_next")).width(), 0)},
        {"the section tree", DesktopSession::centre(p, kMain, kSections)},
    };
    int asked = 0;
    for (int round = 0; round < 2; ++round)
        for (const auto &[what, at] : behind) {
            SCOPED_TRACE(what);
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
            ++asked;
            ASSERT_TRUE(DesktopSession::waitFor([&] { return boxCount(p, required) == asked; }, 10000))
                << "新增项目 did not ask: " << boxTexts(p).join(u'|').toStdString() << activeInfo(p);
            ASSERT_TRUE(waitBoxActive(p, required)) << activeInfo(p);
            ASSERT_TRUE(desk->click(at));
            ASSERT_TRUE(desk->key("Return"));
            EXPECT_TRUE(p.waitGone(kBox, 3000)) << "the Return did not reach the box: " << activeInfo(p);
            if (DesktopSession::windowId(p, kBox) != 0) {
                // Answered by its button, so that the next round starts alike.
                ASSERT_TRUE(clickOn(p, kBox, QStringLiteral("qt_msgbox_buttonbox")));
                ASSERT_TRUE(p.waitGone(kBox));
            }
            EXPECT_EQ(boxCount(p, required), asked);
            EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
        }
}

namespace {

class DesktopExchangeInFront : public DesktopReach
{
protected:
    // Whether the exchange window is the active one for the X server and for
    // Qt, above the main window and shown whole.
    std::string inFront(ProgramDriver &p, const QString &window)
    {
        const unsigned long id = DesktopSession::windowId(p, window);
        const unsigned long main = DesktopSession::windowId(p, kMain);
        if (id == 0)
            return window.toStdString() + " is not shown";
        if (levelOf(id) < levelOf(main))
            return window.toStdString() + " is behind the main window";
        if (!DesktopSession::showsWhole(p, window))
            return window.toStdString() + " is covered";
        if (desk->activeWindow() != id
            || p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() != window)
            return window.toStdString() + " is not active: " + activeInfo(p);
        return {};
    }
    bool waitInFront(ProgramDriver &p, const QString &window, std::string *why)
    {
        return DesktopSession::waitFor([&] { return (*why = inFront(p, window)).empty(); }, 3000);
    }

    // A saved project of kind 1 named "Ex", for the exchange windows to list.
    void savedProject(ProgramDriver &p)
    {
        ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Ex")));
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Ex")) == 1; }));
    }

    bool open(ProgramDriver &p, const char *button, const QString &window)
    {
        return clickTool(p, QLatin1String(button)) && p.waitWindow(window)
               && DesktopSession::waitFor([&] { return DesktopSession::shows(p, window); });
    }
    // A user's click on a picture button: the pointer comes to rest first.
    bool press(const QPoint &at)
    {
        if (!desk->move(at))
            return false;
        QThread::msleep(300);
        return desk->click(at);
    }
    // A click on the main window behind the exchange window, and a wait for
    // what it may bring about, which must not happen (the main window up
    // over the exchange window, the activation gone elsewhere), before
    // waitInFront looks. 300 ms is enough on an idle desktop, where all of
    // it comes within milliseconds: openbox raises the window clicked and
    // offers it the focus before the program hears the press, and the
    // program hands the offer on as it reads it. On a busy one a late fault
    // may go unseen; it never fails the test.
    bool clickBehind(const QPoint &at)
    {
        if (!desk->click(at))
            return false;
        QThread::msleep(300);
        return true;
    }
};

} // namespace

// With an exchange window open, clicks on the main window behind it (the
// toolbar's background, the greyed project list and section tree) leave the
// exchange window in front and active: the main window came up over it and
// hid it whole, its toolbar button still down.
TEST_F(DesktopExchangeInFront, ClicksOnTheMainWindowBehindLeaveItInFront)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(savedProject(p));
    const QRect next = DesktopSession::rect(p, kMain, QStringLiteral("uo_next"));
    const QList<std::pair<const char *, QPoint>> behind = {
        {"the toolbar's background", QPoint(next.right() + 40, next.center().y())},
        {"the project list", DesktopSession::centre(p, kMain, kProjects)},
        {"the section tree", DesktopSession::centre(p, kMain, kSections)},
    };
    for (const auto &[button, window] : {std::pair{"uo_scatter", "w_export"}, std::pair{"uo_gather", "w_import"}}) {
        SCOPED_TRACE(window);
        const QString exchange = QLatin1String(window);
        ASSERT_TRUE(open(p, button, exchange));
        std::string why;
        EXPECT_TRUE(waitInFront(p, exchange, &why)) << why;
        for (const auto &[what, at] : behind) {
            SCOPED_TRACE(what);
            // Only where the exchange window leaves the main window in sight.
            if (DesktopSession::rect(p, exchange).contains(at))
                continue;
            ASSERT_TRUE(clickBehind(at));
            EXPECT_TRUE(waitInFront(p, exchange, &why)) << why;
        }
        keepShot(exchange + QStringLiteral("-after-clicks-behind.png"));
        ASSERT_TRUE(clickOn(p, exchange, QStringLiteral("cb_close")));
        ASSERT_TRUE(p.waitGone(exchange));
        EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    }
}

// 导入推荐书 clicked while the export window is open: the import window takes
// its place, and clicks on the main window behind it leave it in front and
// active (the main window took the focus back as the export window went).
TEST_F(DesktopExchangeInFront, SwitchedToTheOtherExchangeWindowItStaysInFront)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(savedProject(p));
    ASSERT_TRUE(open(p, "uo_scatter", QStringLiteral("w_export")));
    ASSERT_TRUE(open(p, "uo_gather", QStringLiteral("w_import")));
    ASSERT_TRUE(p.waitGone(QStringLiteral("w_export")));
    std::string why;
    EXPECT_TRUE(waitInFront(p, QStringLiteral("w_import"), &why)) << why;
    for (const QPoint &at :
         {DesktopSession::centre(p, kMain, kSections), DesktopSession::centre(p, kMain, kProjects)}) {
        ASSERT_TRUE(clickBehind(at));
        EXPECT_TRUE(waitInFront(p, QStringLiteral("w_import"), &why)) << why;
    }
}

// A package spread over several media: the export and the import ask for
// each next medium, and after every box the exchange window is in front of
// the main window and active (it dropped behind the main window after the
// first "请插入第 N 号软盘!").
TEST_F(DesktopExchangeInFront, InFrontAfterTheMediaPrompts)
{
    // Drive A: a folder, its media of 100 KB (read by the program at its start).
    const QString drive = env->root() + QStringLiteral("/floppy");
    ASSERT_TRUE(QDir().mkpath(drive));
    ASSERT_TRUE(settings::setValue("drives/A", drive));
    ASSERT_TRUE(settings::setValue("drives/A_capacity", QStringLiteral("102400")));
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(savedProject(p));
    // A document larger than a medium.
    const QString id = idOf(QStringLiteral("Ex"));
    ASSERT_FALSE(id.isEmpty());
    {
        QFile doc(env->installFolder() + QStringLiteral("/DAT/ZG") + id + QStringLiteral(".WRD"));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        QByteArray bytes = QByteArray::fromHex("504b0304");
        quint32 x = 7;
        while (bytes.size() < 260000) {
            x = x * 1103515245u + 12345u;
            bytes.append(char(x >> 24));
        }
        ASSERT_EQ(doc.write(bytes), bytes.size());
    }
    // The media: the drive's files go to the folder of the medium taken out,
    // those of the medium put in come to the drive.
    int current = 1;
    const auto swapTo = [&](int n) {
        const auto disk = [&](int k) { return env->root() + QStringLiteral("/disk%1").arg(k); };
        QDir().mkpath(disk(current));
        for (const QString &f : QDir(drive).entryList(QDir::Files))
            QFile::rename(drive + QLatin1Char('/') + f, disk(current) + QLatin1Char('/') + f);
        QDir().mkpath(disk(n));
        for (const QString &f : QDir(disk(n)).entryList(QDir::Files))
            QFile::rename(disk(n) + QLatin1Char('/') + f, drive + QLatin1Char('/') + f);
        current = n;
    };
    // Answers the boxes that come with Return, the media prompts after the
    // medium asked for is in; after each, the window is in front. Stops
    // after the box whose text starts with `last`. `seen`: the boxes counted
    // before the click that starts the work, whose first box may come while
    // the click is still waited for.
    int prompts = 0;
    const auto answerUntil = [&](const QString &window, const QString &last, qsizetype seen) {
        for (int guard = 0; guard < 20; ++guard) {
            if (!p.waitWhileWorking([&] { return p.boxes().size() > seen; }))
                return ::testing::AssertionFailure() << "no box came after " << seen;
            const QString text = p.boxes().at(seen).value(QStringLiteral("text")).toString();
            seen = p.boxes().size();
            const bool prompt = text.startsWith(QStringLiteral("请插入第 "));
            if (prompt) {
                ++prompts;
                swapTo(text.mid(5).section(QLatin1Char(' '), 0, 0).toInt());
            }
            if (!waitBoxActive(p, text))
                return ::testing::AssertionFailure() << "the box \"" << text.toStdString() << "\" never had the keys";
            if (!desk->key("Return"))
                return ::testing::AssertionFailure() << "no key";
            if (!DesktopSession::waitFor(
                    [&] { return DesktopSession::windowId(p, kBox) == 0 || p.boxes().size() > seen; }))
                return ::testing::AssertionFailure() << "the box \"" << text.toStdString() << "\" stayed";
            if (DesktopSession::windowId(p, kBox) == 0) {
                std::string why;
                if (!waitInFront(p, window, &why))
                    return ::testing::AssertionFailure() << "after \"" << text.toStdString() << "\": " << why;
            }
            if (text.startsWith(last)) {
                // And stays there: what the program does after the box (the
                // list filled again behind it) does not bring the main
                // window up.
                QThread::msleep(1500);
                const std::string why = inFront(p, window);
                if (!why.empty())
                    return ::testing::AssertionFailure() << "1.5 s after \"" << text.toStdString() << "\": " << why;
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "too many boxes";
    };

    const QString exportWindow = QStringLiteral("w_export"), importWindow = QStringLiteral("w_import");
    ASSERT_TRUE(open(p, "uo_scatter", exportWindow));
    ASSERT_TRUE(clickOn(p, exportWindow, QStringLiteral("rb_adriver")));
    ASSERT_TRUE(press(DesktopSession::centre(p, exportWindow, QStringLiteral("uo_checkall"))));
    qsizetype before = p.boxes().size();
    ASSERT_TRUE(clickOn(p, exportWindow, QStringLiteral("cb_export")));
    EXPECT_TRUE(answerUntil(exportWindow, QStringLiteral("数据导出完成"), before));
    EXPECT_GE(prompts, 2);
    keepShot(QStringLiteral("w_export-after-media.png"));
    ASSERT_TRUE(clickOn(p, exportWindow, QStringLiteral("cb_close")));
    ASSERT_TRUE(p.waitGone(exportWindow));

    swapTo(1);
    prompts = 0;
    ASSERT_TRUE(open(p, "uo_gather", importWindow));
    ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("rb_adriver")));
    before = p.boxes().size();
    ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_retrieve")));
    EXPECT_TRUE(answerUntil(importWindow, QStringLiteral("成功提取1个项目数据"), before));
    ASSERT_TRUE(press(DesktopSession::centre(p, importWindow, QStringLiteral("uo_checkall"))));
    before = p.boxes().size();
    ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_import")));
    EXPECT_TRUE(answerUntil(importWindow, QStringLiteral("数据导入情况:1个项目成功导入"), before));
    EXPECT_GE(prompts, 1);
    keepShot(QStringLiteral("w_import-after-media.png"));
}

// The help window beside an exchange window, opened before it (kind 2) or
// after it (kind 4). Clicks on the main window (its toolbar's background,
// the page, the greyed trees) make the exchange window the active window for
// the X server and for Qt: the activation went to the help window lying
// under the main window, or nowhere. The help window takes it when it is
// opened (帮助) or clicked, and shows in front then. Closing the exchange
// window, by its 关闭 or by its toolbar button, gives it back to the main
// window: after the toolbar button it went to the help window. A box from
// the main window's toolbar opened with the help in front gives the
// activation back to the exchange window (kind 1): it went to the help.
TEST_F(DesktopExchangeInFront, HelpBesideAnExchangeWindowTakesTheKeysOnlyWhenClicked)
{
    const QString help = QStringLiteral("w_help"), exchange = QStringLiteral("w_import");
    const auto activeFor = [&](ProgramDriver &p, const QString &window) {
        const unsigned long id = DesktopSession::windowId(p, window);
        return id != 0 && desk->activeWindow() == id
               && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == window;
    };
    const auto inFront = [&](ProgramDriver &p, const QString &window) {
        const int level = levelOf(DesktopSession::windowId(p, window));
        for (const QString &other : {kMain, help, exchange})
            if (other != window && level < levelOf(DesktopSession::windowId(p, other)))
                return false;
        return true;
    };
    // 帮助 with the exchange window open: the help comes up in front, active.
    const auto openHelp = [&](ProgramDriver &p) {
        ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("uo_help"))));
        ASSERT_TRUE(p.waitWindow(help));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return activeFor(p, help) && inFront(p, help); }, 3000))
            << activeInfo(p);
    };
    // A click where the window shows: it is active and in front then.
    const auto clickShown = [&](ProgramDriver &p, const QString &window) {
        const QRect r = DesktopSession::rect(p, window);
        QPoint at;
        for (int y = 1; y < 8 && at.isNull(); ++y)
            for (int x = 1; x < 8 && at.isNull(); ++x)
                if (const QPoint here(r.x() + r.width() * x / 8, r.y() + r.height() * y / 8);
                    DesktopSession::shownAt(p, here, window))
                    at = here;
        ASSERT_FALSE(at.isNull()) << window.toStdString() << " is nowhere in sight";
        ASSERT_TRUE(press(at));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return activeFor(p, window) && inFront(p, window); }, 3000))
            << activeInfo(p);
    };
    // Clicks on the main window where neither window covers it.
    const auto clickMain = [&](ProgramDriver &p) {
        const QRect next = DesktopSession::rect(p, kMain, QStringLiteral("uo_next"));
        const QRect page = DesktopSession::rect(p, kMain, QStringLiteral("p_xmglxtfrm"));
        const QList<std::pair<const char *, QPoint>> behind = {
            {"the toolbar's background", QPoint(next.right() + 40, next.center().y())},
            {"the page", page.bottomRight() - QPoint(40, 20)},
            {"the section tree", DesktopSession::centre(p, kMain, kSections)},
            {"the project list", DesktopSession::centre(p, kMain, kProjects)},
        };
        int clicked = 0;
        for (const auto &[what, at] : behind) {
            SCOPED_TRACE(what);
            if (!DesktopSession::shownAt(p, at, kMain))
                continue;
            ++clicked;
            ASSERT_TRUE(desk->click(at));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return activeFor(p, exchange); }, 3000)) << activeInfo(p);
            // And it stays so: the activation that went astray did within
            // the 300 ms the program gives a focus to settle.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 1000 && activeFor(p, exchange))
                QThread::msleep(5);
            EXPECT_GE(clock.elapsed(), 1000) << "after " << clock.elapsed() << " ms: " << activeInfo(p);
            EXPECT_TRUE(inFront(p, exchange)
                        || levelOf(DesktopSession::windowId(p, exchange))
                               > levelOf(DesktopSession::windowId(p, kMain)));
        }
        EXPECT_GE(clicked, 3) << "the main window is covered";
    };

    // 删除项目 on the main window's toolbar with the help in front, and 否 on
    // its question: the exchange window is active again, in front. The box
    // went to the help window, which took the activation back as it closed.
    const auto boxFromToolbar = [&](ProgramDriver &p) {
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(openHelp(p));
            ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("uo_delete"))));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::windowId(p, kBox) != 0; }));
            const QString question = boxTexts(p).value(0);
            ASSERT_TRUE(waitBoxActive(p, question)) << activeInfo(p);
            // 是 has the keys, 否 is the next button.
            ASSERT_TRUE(desk->key("Tab"));
            ASSERT_TRUE(desk->key("space"));
            ASSERT_TRUE(p.waitGone(kBox));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return activeFor(p, exchange) && inFront(p, exchange); }, 3000))
                << activeInfo(p);
        }
    };

    const struct
    {
        const char *road;
        int kind;
        bool helpFirst;
        bool closedByToolbar;
        bool boxAfterHelp;
    } roads[] = {
        {"帮助, then 导入推荐书, closed by 关闭 (kind 2)", 2, true, false, false},
        {"导入推荐书, then 帮助, closed by 导入推荐书 (kind 4)", 4, false, true, false},
        {"导入推荐书, then 帮助 and 删除项目's question, closed by 关闭 (kind 1)", 1, false, false, true},
    };
    for (const auto &[road, roadKind, helpFirst, closedByToolbar, boxAfterHelp] : roads) {
        SCOPED_TRACE(road);
        setKind(roadKind);
        ProgramDriver p;
        // A saved project on the page for 删除项目 to ask about.
        if (boxAfterHelp) {
            ASSERT_NO_FATAL_FAILURE(savedProject(p));
        } else {
            ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
        }
        if (helpFirst) {
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_help")));
            ASSERT_TRUE(p.waitWindow(help));
            ASSERT_TRUE(waitActive(p, help)) << activeInfo(p);
            ASSERT_TRUE(open(p, "uo_gather", exchange));
            std::string why;
            EXPECT_TRUE(waitInFront(p, exchange, &why)) << why;
            ASSERT_NO_FATAL_FAILURE(clickMain(p));
        } else {
            ASSERT_TRUE(open(p, "uo_gather", exchange));
        }
        if (boxAfterHelp) {
            ASSERT_NO_FATAL_FAILURE(boxFromToolbar(p));
        }
        ASSERT_NO_FATAL_FAILURE(openHelp(p));
        ASSERT_NO_FATAL_FAILURE(clickMain(p));
        ASSERT_NO_FATAL_FAILURE(openHelp(p));
        ASSERT_NO_FATAL_FAILURE(clickShown(p, help));
        ASSERT_NO_FATAL_FAILURE(clickMain(p));
        // The help put to work last, then the exchange window.
        ASSERT_NO_FATAL_FAILURE(openHelp(p));
        ASSERT_NO_FATAL_FAILURE(clickShown(p, exchange));
        keepShot(QStringLiteral("help-beside-%1-kind%2.png").arg(exchange).arg(kind()));

        if (!closedByToolbar) {
            ASSERT_TRUE(clickOn(p, exchange, QStringLiteral("cb_close")));
            ASSERT_TRUE(p.waitGone(exchange));
            EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
            continue;
        }
        // The window manager's choice went astray in about half the closes:
        // a few rounds show it. The last with the help put to work last (帮助):
        // the click on the main window's button takes the keys from it all
        // the same.
        for (int round = 1; round <= 4; ++round) {
            SCOPED_TRACE(round);
            if (round > 1) {
                ASSERT_TRUE(open(p, "uo_gather", exchange));
                ASSERT_NO_FATAL_FAILURE(openHelp(p));
                if (round < 4) {
                    ASSERT_NO_FATAL_FAILURE(clickShown(p, exchange));
                }
            }
            ASSERT_TRUE(press(DesktopSession::centre(p, kMain, QStringLiteral("uo_gather"))));
            ASSERT_TRUE(p.waitGone(exchange));
            EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
        }
    }
}

namespace {

class DesktopPointerJump : public DesktopReach,
                           public ::testing::WithParamInterface<std::pair<const char *, const char *>>
{};

} // namespace

// The pointer comes onto a toolbar button from the page, rests, jumps in one
// motion onto the button beside it and presses there with no motion after
// the jump: the press acts (it went unheard, and the hover frame stayed on
// the button left).
TEST_P(DesktopPointerJump, APressAfterAJumpFromTheNextButtonActs)
{
    const auto [from, to] = GetParam();
    const QString target = QLatin1String(to);
    const QString window = target == u"uo_about" ? QStringLiteral("w_about") : QStringLiteral("w_help");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    const QRect page = DesktopSession::rect(p, QStringLiteral("w_guide"));
    ASSERT_FALSE(page.isEmpty());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(desk->move(page.center()));
        QThread::msleep(200);
        ASSERT_TRUE(desk->move(DesktopSession::centre(p, kMain, QLatin1String(from))));
        QThread::msleep(400);
        const QPoint at = DesktopSession::centre(p, kMain, target);
        ASSERT_TRUE(desk->move(at));
        ASSERT_TRUE(desk->clickHere());
        EXPECT_TRUE(p.waitWindow(window, 3000)) << "the press on " << to << " did nothing";
        if (p.get(window).value(QStringLiteral("visible")).toBool()) {
            if (window == u"w_about") {
                // The about window goes with a click on it.
                const QPoint centre = DesktopSession::centre(p, window, QString());
                ASSERT_TRUE(waitReaches(p, centre, window)) << activeInfo(p);
                ASSERT_TRUE(desk->click(centre));
            } else {
                ASSERT_TRUE(p.closeWindow(window));
            }
            ASSERT_TRUE(p.waitGone(window)) << activeInfo(p);
        }
        ASSERT_TRUE(waitActive(p, kMain)) << activeInfo(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, DesktopPointerJump,
                         ::testing::Values(std::pair{"uo_help", "uo_about"}, std::pair{"uo_about", "uo_help"}),
                         [](const auto &info) {
                             return std::string(info.param.first + 3) + "To" + std::string(info.param.second + 3);
                         });

// A modal window of the program (the print options) keeps the activation as
// a box does, whatever is clicked behind it, and Escape closes it.
TEST_F(DesktopReach, AModalWindowStaysWithinReachWhateverIsClickedBehindIt)
{
    const QString window = QStringLiteral("w_print_msg");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_printer")));
    ASSERT_TRUE(waitActive(p, window)) << activeInfo(p);
    const unsigned long id = DesktopSession::windowId(p, window);
    const QRect guide = DesktopSession::rect(p, QStringLiteral("w_guide"));
    const QList<std::pair<const char *, QPoint>> behind = {
        {"新增项目", DesktopSession::centre(p, kMain, QStringLiteral("uo_add"))},
        {"the page area", guide.topLeft() + QPoint(40, 40)},
        {"the project list", DesktopSession::centre(p, kMain, kProjects)},
        {"the section tree", DesktopSession::centre(p, kMain, kSections)},
    };
    for (const auto &[what, at] : behind) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(desk->click(at));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 800) {
            const unsigned long active = desk->activeWindow();
            ASSERT_EQ(active, id) << "after " << clock.elapsed() << " ms the X server's active window is "
                                  << desk->title(active).toStdString();
            QThread::msleep(5);
        }
    }
    ASSERT_TRUE(desk->key("Escape"));
    ASSERT_TRUE(p.waitGone(window)) << activeInfo(p);
    EXPECT_TRUE(waitActive(p, kMain)) << activeInfo(p);
}

namespace {

// Boxes and modal windows that the window manager minimises anyway: openbox
// offers its minimise button on every dialog whatever the program asks, and
// hides the windows the minimised one belongs to with it. Each case opens
// its window, has it minimised by each of its roads, sees it back within
// reach, and then what its answer leaves.
class DesktopMinimised : public DesktopExchangeInFront, public ::testing::WithParamInterface<int>
{
public:
    // How the window is minimised: its title bar's button, or as a key
    // binding does (WM_CHANGE_STATE).
    enum class Road { Button, KeyBinding };
    struct Case
    {
        const char *name;
        int kind;
        // The window as the driver names it.
        QString window;
        // Brings it up.
        std::function<void(DesktopMinimised &, ProgramDriver &)> open;
        QList<Road> roads;
        // After each minimise: what brings it back, and that it is back;
        // none: it comes back by itself, within reach (waitBack).
        std::function<void(DesktopMinimised &, ProgramDriver &)> back;
        // Answers it; what must hold then.
        std::function<void(DesktopMinimised &, ProgramDriver &)> answer;
    };
    static const QList<Case> &cases();

protected:
    // The window's minimise button in its title bar, clicked, and the window
    // manager's answer seen.
    bool minimiseByItsButton(unsigned long window)
    {
        const QPoint button = desk->titleButton(window, DesktopSession::TitleButton::Minimise);
        return !button.isNull() && desk->minimisedBy(window, [&] { return press(button); });
    }
    // The window comes back within reach (with nothing of the program left
    // to click while it is away): the X server's active window and Qt's.
    bool waitBack(ProgramDriver &p, const QString &window)
    {
        return DesktopSession::waitFor(
            [&] {
                const unsigned long id = DesktopSession::windowId(p, window);
                return id != 0 && !desk->hidden(id) && desk->activeWindow() == id
                       && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == window;
            },
            5000);
    }
};

const QList<DesktopMinimised::Case> &DesktopMinimised::cases()
{
    using T = DesktopMinimised;
    static const QList<Case> table = {
        // Kind 6, the box that asks for the project's name: minimised by its
        // title bar's button, and then as a key binding does, it comes back
        // within reach each time, a click behind it leaves it there, and
        // Return answers it. It stayed hidden with the main window, no window
        // active, and nothing could answer it.
        {"ABoxComesBackWithinReach",
         6,
         kBox,
         [](T &t, ProgramDriver &p) { t.nameRequired(p); },
         {Road::Button, Road::KeyBinding},
         [](T &t, ProgramDriver &p) {
             EXPECT_TRUE(t.waitBack(p, kBox)) << t.activeInfo(p);
             ASSERT_TRUE(t.desk->click(DesktopSession::centre(p, kMain, kProjects)));
             const std::string why = t.staysInReach(p, 800);
             ASSERT_TRUE(why.empty()) << why;
         },
         [](T &t, ProgramDriver &p) {
             t.keepShot(QStringLiteral("box-after-minimise.png"));
             ASSERT_TRUE(t.desk->key("Return"));
             ASSERT_TRUE(p.waitGone(kBox)) << t.activeInfo(p);
             EXPECT_TRUE(DesktopSession::waitFor([&] { return t.keysIn(p, kBase, QStringLiteral("xm_name")); }))
                 << t.activeInfo(p);
             EXPECT_EQ(boxCount(p, kNameRequired), 1);
         }},
        // The print options minimised by their title bar's button come back
        // within reach, and Escape closes them.
        {"PrintOptionsComeBackWithinReach",
         1,
         QStringLiteral("w_print_msg"),
         [](T &t, ProgramDriver &p) {
             ASSERT_TRUE(t.logIn(p)) << p.errorOutput().toStdString();
             ASSERT_TRUE(t.clickTool(p, QStringLiteral("uo_printer")));
             ASSERT_TRUE(t.waitActive(p, QStringLiteral("w_print_msg"))) << t.activeInfo(p);
         },
         {Road::Button},
         {},
         [](T &t, ProgramDriver &p) {
             ASSERT_TRUE(t.desk->key("Escape"));
             ASSERT_TRUE(p.waitGone(QStringLiteral("w_print_msg"))) << t.activeInfo(p);
             EXPECT_TRUE(t.waitActive(p, kMain)) << t.activeInfo(p);
         }},
        // The import window minimised by its title bar's button (openbox
        // takes the main window down with it) and the program brought back
        // by the window manager's window list: the import window is in front
        // with the keys, and the main window's toolbar still closes it. The
        // main window stayed fenced meanwhile and refused the activation: no
        // window had it.
        {"AnImportWindowLeavesTheProgramUsable",
         1,
         QStringLiteral("w_import"),
         [](T &t, ProgramDriver &p) {
             ASSERT_NO_FATAL_FAILURE(t.savedProject(p));
             ASSERT_TRUE(t.open(p, "uo_gather", QStringLiteral("w_import")));
             std::string why;
             ASSERT_TRUE(t.waitInFront(p, QStringLiteral("w_import"), &why)) << why;
         },
         {Road::Button},
         [](T &t, ProgramDriver &p) {
             ASSERT_TRUE(t.desk->activate(DesktopSession::windowId(p, kMain)));
             std::string why;
             EXPECT_TRUE(t.waitInFront(p, QStringLiteral("w_import"), &why)) << why;
         },
         [](T &t, ProgramDriver &p) {
             const QString import = QStringLiteral("w_import");
             ASSERT_TRUE(t.clickOn(p, import, QStringLiteral("sle_expfile")));
             ASSERT_TRUE(t.desk->key("End"));
             ASSERT_TRUE(t.desk->type(QStringLiteral("x")));
             EXPECT_TRUE(DesktopSession::waitFor([&] {
                 return p.get(import, QStringLiteral("sle_expfile"))
                     .value(QStringLiteral("text"))
                     .toString()
                     .endsWith(u'x');
             })) << t.activeInfo(p);
             ASSERT_TRUE(t.clickTool(p, QStringLiteral("uo_gather")));
             ASSERT_TRUE(p.waitGone(import));
             EXPECT_TRUE(t.waitActive(p, kMain)) << t.activeInfo(p);
         }},
        // A box over the import window ("请指定输出文件！", the path left
        // empty), minimised by its title bar's button, comes back within
        // reach; once answered, the import window has the keys again.
        {"ABoxOverTheImportWindowComesBack",
         1,
         kBox,
         [](T &t, ProgramDriver &p) {
             const QString import = QStringLiteral("w_import");
             ASSERT_NO_FATAL_FAILURE(t.savedProject(p));
             ASSERT_TRUE(t.open(p, "uo_gather", import));
             ASSERT_TRUE(t.clickOn(p, import, QStringLiteral("sle_expfile")));
             ASSERT_TRUE(t.desk->key("ctrl+a"));
             ASSERT_TRUE(t.desk->key("BackSpace"));
             ASSERT_TRUE(DesktopSession::waitFor([&] {
                 return p.get(import, QStringLiteral("sle_expfile")).value(QStringLiteral("text")).toString().isEmpty();
             }));
             ASSERT_TRUE(t.clickOn(p, import, QStringLiteral("cb_retrieve")));
             ASSERT_TRUE(t.waitBoxActive(p, QStringLiteral("请指定输出文件！")))
                 << boxTexts(p).join(u'|').toStdString() << t.activeInfo(p);
         },
         {Road::Button},
         {},
         [](T &t, ProgramDriver &p) {
             ASSERT_TRUE(t.desk->key("Return"));
             ASSERT_TRUE(p.waitGone(kBox)) << t.activeInfo(p);
             std::string why;
             EXPECT_TRUE(t.waitInFront(p, QStringLiteral("w_import"), &why)) << why;
             EXPECT_EQ(boxCount(p, QStringLiteral("请指定输出文件！")), 1);
         }},
    };
    return table;
}

} // namespace

TEST_P(DesktopMinimised, ComesBackWithinReach)
{
    const Case &c = cases().at(GetParam());
    setKind(c.kind);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(c.open(*this, p));
    for (const Road road : c.roads) {
        SCOPED_TRACE(road == Road::Button ? "its button" : "a key binding");
        const unsigned long id = DesktopSession::windowId(p, c.window);
        ASSERT_TRUE(road == Road::Button ? minimiseByItsButton(id)
                                         : desk->minimisedBy(id, [&] { return desk->minimise(id); }));
        if (c.back) {
            ASSERT_NO_FATAL_FAILURE(c.back(*this, p));
        } else {
            EXPECT_TRUE(waitBack(p, c.window)) << activeInfo(p);
        }
    }
    ASSERT_NO_FATAL_FAILURE(c.answer(*this, p));
}

INSTANTIATE_TEST_SUITE_P(Windows, DesktopMinimised, ::testing::Range(0, int(DesktopMinimised::cases().size())),
                         [](const auto &info) { return std::string(DesktopMinimised::cases().at(info.param).name); });

// The file dialog of the import window's 浏览, Qt's own: one click on the
// import window behind it, and what is typed then lands in its file name
// field. The dialog was not fenced: the click gave the X focus to the import
// window, which Qt blocks, and the keys went nowhere until a click into the
// dialog.
TEST_F(DesktopExchangeInFront, TypingAfterAClickBehindTheFileDialogLandsInIt)
{
    const QString import = QStringLiteral("w_import"), dialog = QStringLiteral("QFileDialog");
    ProgramDriver p;
    QStringList platform = desk->programEnvironment();
    // A desktop whose platform theme has file dialogs of its own (GTK's).
    platform << QStringLiteral("TESSALY_DRIVER_DIALOGS=shown") << QStringLiteral("QT_QPA_PLATFORMTHEME=gtk3");
    ASSERT_TRUE(journey::logIn(p, *env, kind(), year(), platform)) << p.errorOutput().toStdString();
    ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
    ASSERT_TRUE(open(p, "uo_gather", import));
    ASSERT_TRUE(press(DesktopSession::centre(p, import, QStringLiteral("uo_browse"))));
    ASSERT_TRUE(p.waitWindow(dialog)) << activeInfo(p);
    ASSERT_TRUE(waitActive(p, dialog)) << activeInfo(p);
    // A point of the import window that the dialog leaves in sight.
    const QRect frame = desk->frameGeometry(DesktopSession::windowId(p, dialog));
    const QRect window = DesktopSession::rect(p, import);
    const QRect importFrame = desk->frameGeometry(DesktopSession::windowId(p, import));
    QList<QPoint> behind;
    for (const QPoint &at :
         {window.topLeft() + QPoint(20, 20), window.topRight() + QPoint(-20, 20), window.bottomLeft() + QPoint(20, -20),
          window.bottomRight() + QPoint(-20, -20), QPoint(importFrame.left() + 60, importFrame.top() + 8)})
        if (!frame.contains(at))
            behind << at;
    ASSERT_FALSE(behind.isEmpty()) << "the dialog covers the import window";
    for (int round = 1; round <= int(behind.size()); ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(desk->click(behind.at(round - 1)));
        ASSERT_TRUE(desk->type(QStringLiteral("pkg%1").arg(round)));
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            return p.get(dialog, QStringLiteral("fileNameEdit"))
                .value(QStringLiteral("text"))
                .toString()
                .endsWith(QStringLiteral("pkg%1").arg(round));
        })) << p.get(dialog, QStringLiteral("fileNameEdit")).value(QStringLiteral("text")).toString().toStdString()
            << "; " << activeInfo(p);
        ASSERT_TRUE(desk->key("ctrl+a"));
    }
    keepShot(QStringLiteral("file-dialog-after-click-behind.png"));
    ASSERT_TRUE(desk->key("Escape"));
    ASSERT_TRUE(p.waitGone(dialog)) << activeInfo(p);
    std::string why;
    EXPECT_TRUE(waitInFront(p, import, &why)) << why;
}
