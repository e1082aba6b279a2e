// The main window: toolbar, opening, edit mode, the project commands and
// their effect on the buttons, the exchange toggles, the close questions.

#include "mainwindowtest.h"

#include "pubqeld/services/nvo_tooltip.h"
#include "zorvan/mainwindow/uo_printer.h"
#include "zorvan/mainwindow/w_help.h"
#include "zorvan/startup/w_about.h"

#include <QDir>
#include <QFile>

#include <QTest>

using namespace mwtest;

namespace {

class w_baseinfo : public StandInPage
{
    Q_OBJECT
};
class w_finishman : public StandInPage
{
    Q_OBJECT
};
class w_award : public StandInPage
{
    Q_OBJECT
};
class w_finishunit : public StandInPage
{
    Q_OBJECT
};
class w_specadv : public StandInPage
{
    Q_OBJECT
};
// The exchange windows as their factories make them.
class w_import : public Window
{
    Q_OBJECT
};
class w_export : public Window
{
    Q_OBJECT
};

// Expected state per button: Off and On are absolute, Same means as it was just before the
// command, and Pos, for the navigation pair, means prior is on only past the first row and next
// only before the last.
enum S { Off = 0, On = 1, Same = 2, Pos = 3 };

// Same order as EffectCase::buttons, and read by the same index.
const char *const kColumns[] = {"uo_printer", "uo_edit", "uo_add", "uo_delete", "uo_report", "uo_save"};

class MainWindow : public MainWindowTest
{
protected:
    // The base-information page and the four list pages are made and remembered before each test,
    // so the main window finds them by class name; the factories let the exchange toggles create
    // their windows.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        base = page<w_baseinfo>();
        for (auto *p :
             {static_cast<StandInPage *>(page<w_finishman>()), static_cast<StandInPage *>(page<w_award>()),
              static_cast<StandInPage *>(page<w_finishunit>()), static_cast<StandInPage *>(page<w_specadv>())})
            lists << p;
        windows::registerFactory(QStringLiteral("w_import"), [] { return new w_import; });
        windows::registerFactory(QStringLiteral("w_export"), [] { return new w_export; });
    }
    // Exchange windows come from the factories, not from page(), so the base fixture does not
    // delete them; they go here first.
    void TearDown() override
    {
        for (const char *n : {"w_import", "w_export"})
            if (Window *w = windows::find(QLatin1String(n)))
                delete w;
        MainWindowTest::TearDown();
    }
    // Puts the projects into the database and on the base page before the main window exists, so
    // opening sees them, then builds it with the scripted trees and opens it.
    w_xm_main *openMain(int projects)
    {
        addProjects(base->dw_work, projects);
        makeMain();
        main->openWindow();
        return main;
    }
    PictureButton *b(const char *name) const { return main->button(QLatin1String(name)); }
    // Reads the picture button's ib_enabled flag, the state of_enable sets and the rows below
    // compare.
    bool on(const char *name) const { return b(name)->ib_enabled(); }
    // The page turner is found through the window registry by its type.
    w_loadon *turner() const { return windows::var<w_loadon>(); }
    bool open(const char *cls) const { return windows::find(QLatin1String(cls)) != nullptr; }

    w_baseinfo *base = nullptr;
    QList<StandInPage *> lists;
};

} // namespace

TEST_F(MainWindow, ToolbarButtonsShowTheirPicturesCaptionsAndTips)
{
    // Only made, not opened, so order, pictures, captions and tips are those the constructor
    // gives.
    makeMain();
    // The controls in the order Control() lists them, picture buttons and plain pictures alike.
    const QStringList order = {"uo_help",        "uo_gather",      "p_sperateline4", "uo_about",   "uo_scatter",
                               "p_sperateline2", "p_sperateline1", "p_close",        "p_min",      "p_quorind",
                               "p_sperateline3", "uo_printer",     "uo_edit",        "uo_add",     "uo_delete",
                               "uo_report",      "uo_save",        "uo_container",   "uo_content", "uo_next",
                               "uo_prior",       "p_toolbarbk",    "p_xmglxtfrm"};
    QStringList names;
    for (QWidget *w : main->Control())
        names << w->objectName();
    EXPECT_EQ(names, order);

    // Looks the tip up in the global tooltip registry by control; a control with no tip gets an
    // empty string.
    auto tipOf = [](QWidget *w) {
        for (const nvo_tooltip::Tool &t : gnv_tooltip.tools())
            if (t.control == w)
                return t.text;
        return QString();
    };
    const struct
    {
        const char *name, *normal, *over, *disabled, *caption, *tip;
        bool toggle;
    } rows[] = {
        {"uo_help", "nhelp", "nhelp", "nhelp", "帮助", "帮助", false},
        {"uo_gather", "xmgather_l", "xmgather_g", "xmgather_g", "导入推荐书", "导入电子版推荐书", true},
        {"uo_about", "about", "about", "about", "关于", "关于本系统", false},
        {"uo_scatter", "xmscatter_l", "xmscatter_g", "xmscatter_g", "导出推荐书", "导出电子版推荐书", true},
        {"uo_printer", "printer16_l", "printer16_l", "printer16_g", "打印推荐书", "打印当前项目推荐书", false},
        {"uo_edit", "edit16_l", "edit16_l", "edit16_g", "修改项目", "修改项目内容", false},
        {"uo_add", "add16_l", "add16_l", "add16_g", "新增项目", "新增加一个项目", false},
        {"uo_delete", "ndeletexm_l", "ndeletexm_l", "ndeletexm_g", "删除项目", "删除当前项目数据", false},
        {"uo_report", "report16_l", "report16_l", "report16_g", "打印汇总表", "打印推荐项目汇总表", false},
        {"uo_save", "save16_l", "save16_l", "save16_g", "保存项目", "保存项目数据", false},
        {"uo_next", "next16_l", "next16_l", "next16_g", "下一项目", "下一个项目", false},
        {"uo_prior", "prior16_l", "prior16_l", "prior16_g", "上一项目", "上一个项目", false},
    };
    // Picture paths are relative with backslashes, e.g. the stem edit16_l gives
    // ..\pic\edit16_l.bmp.
    auto pic = [](const char *stem) { return QStringLiteral("..\\pic\\%1.bmp").arg(QLatin1String(stem)); };
    for (const auto &r : rows) {
        PictureButton *button = b(r.name);
        ASSERT_NE(button, nullptr) << r.name;
        EXPECT_EQ(button->vars().is_picnormal, pic(r.normal)) << r.name;
        EXPECT_EQ(button->vars().is_picover, pic(r.over)) << r.name;
        EXPECT_EQ(button->vars().is_picdisabled, pic(r.disabled)) << r.name;
        EXPECT_EQ(button->of_gettext(), QString::fromUtf8(r.caption)) << r.name;
        EXPECT_EQ(button->vars().ib_toggle, r.toggle) << r.name;
        EXPECT_EQ(tipOf(button), QString::fromUtf8(r.tip)) << r.name;
        // The picture follows the state.
        EXPECT_EQ(button->p_btnpic->PictureName(), pic(r.normal)) << r.name;
        // Disabling switches to the disabled picture and enabling back to the normal one; for
        // uo_help and uo_about all three pictures are the same file.
        button->of_enable(false);
        EXPECT_EQ(button->p_btnpic->PictureName(), pic(r.disabled)) << r.name;
        button->of_enable(true);
        EXPECT_EQ(button->p_btnpic->PictureName(), pic(r.normal)) << r.name;
    }
    EXPECT_EQ(tipOf(main->p_close), QStringLiteral("退出系统"));
    EXPECT_EQ(tipOf(main->p_min), QStringLiteral("系统最小化"));
}

TEST_F(MainWindow, OpeningSetsTheStartingStateByTheNumberOfProjects)
{
    // Rows: projects on the base page, the row then made current, and whether prior and next
    // should be on.
    const struct
    {
        int projects, row;
        bool prior, next;
    } cases[] = {
        {0, 0, false, false}, {1, 1, false, false}, {3, 1, false, true}, {3, 2, true, true}, {3, 3, true, false}};
    for (const auto &c : cases) {
        // The trace reads projects then row, e.g. 32 for three projects on row 2.
        SCOPED_TRACE(c.projects * 10 + c.row);
        // Page and table are cleared each round so the projects of earlier rounds do not add up.
        base->dw_work->reset();
        ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM T_XM_BASEINFO2005")), 0);
        // Set before opening so the check below shows that opening clears edit mode.
        gb_editmode = true;
        openMain(c.projects);
        const bool empty = c.projects == 0;
        // These need a project, so they follow whether the year has one; the five below are on
        // either way.
        for (const char *n : {"uo_report", "uo_scatter", "uo_edit", "uo_delete"})
            EXPECT_EQ(on(n), !empty) << n;
        for (const char *n : {"uo_add", "uo_gather", "uo_printer", "uo_help", "uo_about"})
            EXPECT_TRUE(on(n)) << n;
        EXPECT_FALSE(on("uo_save"));
        EXPECT_FALSE(gb_editmode);
        EXPECT_FALSE(main->uo_content->uo_helpcode->ib_enabled());
        // Opening leaves row 1 current; moving the row and calling wf_setnavbuttons recomputes the
        // pair, and with no projects both stay off.
        if (c.projects > 0) {
            base->dw_work->setRow(c.row);
            main->wf_setnavbuttons();
        }
        EXPECT_EQ(on("uo_prior"), c.prior);
        EXPECT_EQ(on("uo_next"), c.next);
        // Opening selects the current project in the list at least once.
        EXPECT_GT(list->selections, 0);
        ASSERT_NE(turner(), nullptr);
        EXPECT_TRUE(turner()->isVisible());
        // Opening disables the tree's sections before any other tree call.
        EXPECT_EQ(tree->calls.first(), QStringLiteral("enablesections 0"));
        // The QPointer becomes null; processEvents flushes what the deletion queued before the
        // next round.
        delete main.data();
        QApplication::processEvents();
    }
}

TEST_F(MainWindow, TheWindowKeepsItsFormAndPlace)
{
    // The geometry is fixed: frameless, resizing and moving are undone, minimising still leaves
    // the window visible, and after showNormal it is back in place.
    openMain(1);
    EXPECT_TRUE(main->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(main->geometry(), w_xm_main::fixedGeometry());
    main->resize(600, 400);
    EXPECT_EQ(main->geometry(), w_xm_main::fixedGeometry());
    main->move(50, 60);
    EXPECT_EQ(main->geometry(), w_xm_main::fixedGeometry());
    main->showMinimized();
    QApplication::processEvents();
    EXPECT_TRUE(main->isVisible());
    main->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(main->geometry(), w_xm_main::fixedGeometry());
}

TEST_F(MainWindow, EditModeSetsTheListButtonsOfTheKind)
{
    // Index i here matches buttons[i] in each case row.
    const char *pageNames[] = {"w_finishman", "w_award", "w_finishunit", "w_specadv"};
    // Per kind, which buttons of each page follow edit mode: S = save, A = add, D = delete.
    const struct
    {
        const char *kind;
        const char *buttons[4];
    } cases[] = {
        {"1", {"", "", "", ""}},        {"2", {"SAD", "", "", "SAD"}}, {"3", {"SAD", "D", "", ""}},
        {"4", {"SAD", "D", "SAD", ""}}, {"5", {"", "", "", ""}},       {"6", {"SAD", "", "SAD", ""}},
    };
    openMain(1);
    for (const auto &c : cases) {
        gs_awardtype = QLatin1String(c.kind);
        for (bool mode : {true, false}) {
            // Every button starts opposite to the mode being set, so a follower must flip and any
            // other must stay at !mode.
            for (StandInPage *p : lists)
                for (const char *n : {"cb_save", "cb_add", "cb_delete"})
                    p->button(n)->setEnabled(!mode);
            // Hidden first, so that showing it is seen to come from wf_seteditmode.
            turner()->hide();
            main->wf_seteditmode(mode);
            EXPECT_EQ(gb_editmode, mode);
            EXPECT_TRUE(turner()->isVisible()) << "edit mode shows the page turner";
            for (int i = 0; i < 4; ++i) {
                auto *p = static_cast<StandInPage *>(windows::find(QLatin1String(pageNames[i])));
                const QString follow = QLatin1String(c.buttons[i]);
                const QPair<const char *, char> buttons[] = {{"cb_save", 'S'}, {"cb_add", 'A'}, {"cb_delete", 'D'}};
                for (const auto &[n, letter] : buttons)
                    EXPECT_EQ(p->button(n)->isEnabled(), follow.contains(QLatin1Char(letter)) ? mode : !mode)
                        << c.kind << " " << pageNames[i] << " " << n << " " << mode;
            }
        }
    }
    // A page of the kind that is not open is the null-object error.
    gs_awardtype = QStringLiteral("2");
    // Kind 2 sets the buttons of w_specadv, which this deletion leaves unfound.
    delete windows::find(QStringLiteral("w_specadv"));
    try {
        main->wf_seteditmode(true);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::NullObjectReference));
    }
}

namespace {

// before runs after the buttons are set to the starting state and can script the tree or press a
// toggle first; command is the step being judged; buttons follow kColumns.
struct EffectCase
{
    const char *what;
    std::function<void(MainWindow &, w_xm_main *, ScriptedTree *)> before;
    std::function<void(w_xm_main *)> command;
    S buttons[6]; // uo_printer, uo_edit, uo_add, uo_delete, uo_report, uo_save
    // gather and scatter are the two exchange toggles, nav the prior and next pair, editMode
    // gb_editmode.
    S gather, scatter, nav, editMode;
};

} // namespace

TEST_F(MainWindow, EveryCommandSetsTheButtonsAsItsRowSays)
{
    // A before step that prepares nothing.
    auto nothing = [](MainWindow &, w_xm_main *, ScriptedTree *) {};
    // One row a case, as a table reads.
    // clang-format off
    const EffectCase cases[] = {
        {"import pressed in, export was down", [](MainWindow &, w_xm_main *m, ScriptedTree *) { press(m->uo_scatter); },
         [](w_xm_main *m) { press(m->uo_gather); }, {On, On, On, On, Same, Same}, Same, Off /*released*/, Same, Same},
        {"import pressed in, export up", nothing, [](w_xm_main *m) { press(m->uo_gather); },
         {Same, Same, Same, Same, Same, Same}, Same, Same, Same, Same},
        {"import released", [](MainWindow &, w_xm_main *m, ScriptedTree *) { press(m->uo_gather); },
         [](w_xm_main *m) { press(m->uo_gather); }, {Same, Same, Same, Same, Same, Same}, Same, Same, Same, Same},
        {"export pressed in", nothing, [](w_xm_main *m) { press(m->uo_scatter); }, {Off, Off, Off, Off, Same, Same},
         Same, Same, Same, Same},
        {"export released", [](MainWindow &, w_xm_main *m, ScriptedTree *) { press(m->uo_scatter); },
         [](w_xm_main *m) { press(m->uo_scatter); }, {On, On, On, On, Same, Same}, Same, Same, Same, Same},
        {"edit", nothing, [](w_xm_main *m) { press(m->uo_edit); }, {Off, Same, Same, Same, Off, On}, Off, Off, Same, On},
        {"new", nothing, [](w_xm_main *m) { press(m->uo_add); }, {Off, On, Same, On, Off, On}, Off, Off, Pos, On},
        {"delete, last project", [](MainWindow &t, w_xm_main *, ScriptedTree *tr) { tr->deleteResult = 0; },
         [](w_xm_main *m) { press(m->uo_delete); }, {On, Off, Same, Off, Off, Off}, On, Off, Off, Off},
        {"delete, projects left", [](MainWindow &, w_xm_main *, ScriptedTree *tr) { tr->deleteResult = 2; },
         [](w_xm_main *m) { press(m->uo_delete); }, {Same, Same, Same, Same, Same, Same}, Same, Same, Pos, Same},
        {"delete rolled back", [](MainWindow &, w_xm_main *, ScriptedTree *tr) { tr->deleteResult = -1; },
         [](w_xm_main *m) { press(m->uo_delete); }, {Same, Same, Same, Same, Same, Same}, Same, Same, Pos, Same},
        {"delete answered No", [](MainWindow &, w_xm_main *, ScriptedTree *) { ui::script::pushAnswer(2); },
         [](w_xm_main *m) { press(m->uo_delete); }, {Same, Same, Same, Same, Same, Same}, Same, Same, Same, Same},
        {"summary table", nothing, [](w_xm_main *m) { press(m->uo_report); }, {Same, Same, Same, Same, Same, Same},
         Same, Same, Same, Same},
        {"save succeeded", nothing, [](w_xm_main *m) { press(m->uo_save); }, {On, On, Same, On, On, Off}, On, On, Pos,
         Off},
        {"save failed", [](MainWindow &, w_xm_main *, ScriptedTree *tr) { tr->saveResult = false; },
         [](w_xm_main *m) { press(m->uo_save); }, {Same, Same, Same, Same, Same, Same}, Same, Same, Same, Same},
        {"next after a save", nothing, [](w_xm_main *m) { press(m->uo_next); }, {Same, Same, Same, Same, Same, Same},
         Same, Same, Pos, Same},
        {"prior after a save", nothing, [](w_xm_main *m) { press(m->uo_prior); }, {Same, Same, Same, Same, Same, Same},
         Same, Same, Pos, Same},
        {"next, save failed", [](MainWindow &, w_xm_main *, ScriptedTree *tr) { tr->saveResult = false; },
         [](w_xm_main *m) { press(m->uo_next); }, {Same, Same, Same, Same, Same, Same}, Same, Same, Same, Same},
    };
    // clang-format on
    for (const EffectCase &c : cases) {
        // Every row twice: from all enabled and from all disabled, so that
        // "unchanged" is told apart from both "on" and "off".
        for (bool start : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (start ? " from on" : " from off"));
            base->dw_work->reset();
            ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM T_XM_BASEINFO2005")), 0);
            // Three projects with row 2 current, so Pos expects both navigation buttons on, which
            // differs from Off.
            openMain(3);
            base->dw_work->setRow(2);
            ui::script::clear();
            // All picture buttons start at the same state and edit mode at the opposite, so Same
            // cannot pass by chance where On or Off was expected.
            for (QWidget *w : main->Control())
                if (auto *pb = qobject_cast<PictureButton *>(w))
                    pb->of_enable(start);
            gb_editmode = !start;
            c.before(*this, main, tree);
            // Recorded after before, so Same is judged against the state just before the command,
            // not against the starting state.
            bool was[6];
            for (int i = 0; i < 6; ++i)
                was[i] = on(kColumns[i]);
            const bool gatherWas = on("uo_gather"), scatterWas = on("uo_scatter");
            const bool gatherDown = b("uo_gather")->ib_down(), scatterDown = b("uo_scatter")->ib_down();
            const bool priorWas = on("uo_prior"), nextWas = on("uo_next"), modeWas = gb_editmode;
            c.command(main);
            // Same compares with the recorded state, On and Off with a fixed value, and Pos is
            // left to the navigation check below.
            auto check = [](S s, bool now, bool before, const char *what) {
                if (s == Same) {
                    EXPECT_EQ(now, before) << what;
                } else if (s != Pos) {
                    EXPECT_EQ(now, s == On) << what;
                }
            };
            for (int i = 0; i < 6; ++i)
                check(c.buttons[i], on(kColumns[i]), was[i], kColumns[i]);
            check(c.gather, on("uo_gather"), gatherWas, "uo_gather");
            check(c.editMode, gb_editmode, modeWas, "edit mode");
            // Pressing import releases a down export toggle; its enabled state is then kept rather
            // than judged by the row.
            if (QLatin1String(c.what).startsWith(QLatin1String("import pressed in, export was down"))) {
                // Released: up and flat, as enabled as it was.
                EXPECT_FALSE(b("uo_scatter")->ib_down());
                EXPECT_EQ(on("uo_scatter"), scatterWas);
            } else {
                check(c.scatter, on("uo_scatter"), scatterWas, "uo_scatter");
                // For rows with neither toggle involved ("port" matches both import and export),
                // whether either toggle is down must not change.
                if (c.scatter == Same && c.gather == Same && !QLatin1String(c.what).contains(QLatin1String("port"))) {
                    EXPECT_EQ(b("uo_scatter")->ib_down() || b("uo_gather")->ib_down(), gatherDown || scatterDown);
                }
            }
            const int row = base->dw_work->getRow(), rows = base->dw_work->rowCount();
            // Pos is judged at the row and count after the command; on row 2 of 3, prior (2 > 1)
            // and next (2 < 3) are both on.
            if (c.nav == Pos) {
                EXPECT_EQ(on("uo_prior"), row > 1);
                EXPECT_EQ(on("uo_next"), row < rows);
            } else if (c.nav == Off) {
                EXPECT_FALSE(on("uo_prior"));
                EXPECT_FALSE(on("uo_next"));
            } else {
                EXPECT_EQ(on("uo_prior"), priorWas);
                EXPECT_EQ(on("uo_next"), nextWas);
            }
            // Everything the round made goes, so the next openMain builds a fresh window; the
            // exchange windows are closed too.
            delete main.data();
            for (const char *n : {"w_import", "w_export"})
                if (Window *w = windows::find(QLatin1String(n)))
                    delete w;
            QApplication::processEvents();
        }
    }
}

TEST_F(MainWindow, TogglesOpenOneExchangeWindowLockThePanesAndHideTheTurner)
{
    openMain(2);
    press(main->uo_gather);
    EXPECT_TRUE(open("w_import"));
    EXPECT_FALSE(main->uo_container->isEnabled());
    EXPECT_FALSE(main->uo_content->isEnabled());
    EXPECT_FALSE(turner()->isVisible());

    // Export while import is open: import closes and comes up, export opens.
    press(main->uo_scatter);
    // Lets the closed import window finish closing before the checks.
    QApplication::processEvents();
    EXPECT_FALSE(open("w_import"));
    EXPECT_TRUE(open("w_export"));
    EXPECT_FALSE(main->uo_gather->ib_down());
    EXPECT_TRUE(main->uo_scatter->ib_down());
    EXPECT_FALSE(on("uo_printer"));
    EXPECT_FALSE(main->uo_container->isEnabled());

    // Import while export is open: export closes, print and the rest come back.
    press(main->uo_gather);
    QApplication::processEvents();
    EXPECT_TRUE(open("w_import"));
    EXPECT_FALSE(open("w_export"));
    EXPECT_FALSE(main->uo_scatter->ib_down());
    // With export closed, the commands it disabled are on again.
    for (const char *n : {"uo_printer", "uo_add", "uo_edit", "uo_delete"})
        EXPECT_TRUE(on(n)) << n;
    EXPECT_FALSE(main->uo_content->isEnabled());

    // The close button's road: released, window closed, panes unlocked.
    main->wf_releasetoggle(main->uo_gather);
    QApplication::processEvents();
    EXPECT_FALSE(open("w_import"));
    EXPECT_FALSE(main->uo_gather->ib_down());
    EXPECT_TRUE(main->uo_container->isEnabled());
    EXPECT_TRUE(main->uo_content->isEnabled());
    // The turner hidden while the window was open is back.
    EXPECT_TRUE(turner()->isVisible());
    EXPECT_TRUE(turner()->isVisible());
}

TEST_F(MainWindow, CloseButtonUnlocksAfterEditOrNewClearedTheToggle)
{
    for (const char *command : {"uo_edit", "uo_add"}) {
        SCOPED_TRACE(command);
        base->dw_work->reset();
        ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM T_XM_BASEINFO2005")), 0);
        openMain(2);
        press(main->uo_gather);
        press(b(command));
        // Disabling the toggle cleared its down flag; the window stays open.
        EXPECT_FALSE(main->uo_gather->ib_down());
        EXPECT_TRUE(open("w_import"));
        EXPECT_FALSE(main->uo_container->isEnabled());
        // Releasing must still find the open window and unlock the panes although the toggle no
        // longer shows as down.
        main->wf_releasetoggle(main->uo_gather);
        QApplication::processEvents();
        EXPECT_FALSE(open("w_import"));
        EXPECT_TRUE(main->uo_container->isEnabled());
        EXPECT_TRUE(main->uo_content->isEnabled());
        delete main.data();
        QApplication::processEvents();
    }
}

TEST_F(MainWindow, AnyOtherCloseOfAnExchangeWindowReleasesItsToggle)
{
    openMain(2);
    press(main->uo_scatter);
    Window *w = windows::find(QStringLiteral("w_export"));
    ASSERT_NE(w, nullptr);
    // Closed by the window itself, not through the toggle; the main window still releases the
    // toggle, unlocks the panes and gives print back.
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(main->uo_scatter->ib_down());
    EXPECT_TRUE(main->uo_container->isEnabled());
    EXPECT_TRUE(on("uo_printer"));
}

TEST_F(MainWindow, AnOpenExchangeWindowClosesWithTheMainWindow)
{
    // Left open, it kept the program running after the exit question.
    for (const char *toggle : {"uo_gather", "uo_scatter"}) {
        SCOPED_TRACE(toggle);
        base->dw_work->reset();
        ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM T_XM_BASEINFO2005")), 0);
        openMain(1);
        press(b(toggle));
        // Each toggle maps to its window class: gather to w_import, scatter to w_export.
        const QString cls = QLatin1String(toggle) == QLatin1String("uo_gather") ? QStringLiteral("w_import")
                                                                                : QStringLiteral("w_export");
        ASSERT_TRUE(open(cls.toLatin1().constData()));
        ui::script::clear();
        // Edit mode is off, so only the exit question is asked and this Yes answers it.
        ui::script::pushAnswer(1);
        main->show();
        EXPECT_TRUE(main->close());
        QApplication::processEvents();
        EXPECT_FALSE(open(cls.toLatin1().constData()));
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("您确信要退出本系统吗?")});
    }
}

TEST_F(MainWindow, UnregisteredExchangeWindowIsNotOpenedAndTheCommandGoesOn)
{
    openMain(2);
    // With a null factory for w_import the press makes no window, yet the panes still lock, no
    // unknown-type error is left, and a second press unlocks them.
    windows::registerFactory(QStringLiteral("w_import"), nullptr);
    press(main->uo_gather);
    EXPECT_FALSE(open("w_import"));
    EXPECT_FALSE(main->uo_container->isEnabled());
    EXPECT_FALSE(error.Number == int(RuntimeErrorCode::UnknownObjectType));
    press(main->uo_gather);
    EXPECT_TRUE(main->uo_container->isEnabled());
}

TEST_F(MainWindow, DeleteAsksWithTheProjectNameAndRemovesItsListItem)
{
    openMain(3);
    for (int i = 1; i <= 3; ++i) {
        // Top-level list items with the project name as label and its id as data; deleting P2
        // removes the item whose data is P2.
        TreeView::TreeViewItem item;
        item.label = QStringLiteral("项目%1").arg(i);
        item.data = QStringLiteral("P%1").arg(i);
        list->insertItemLast(0, item);
    }
    // Row 2 is current, so the warning names its project and the delete removes P2.
    base->dw_work->setRow(2);
    // A positive result makes the scripted tree remove the current row.
    tree->deleteResult = 2;
    ui::script::pushAnswer(1);
    press(main->uo_delete);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    const ui::ShownBox box = ui::script::boxes().first();
    EXPECT_EQ(box.title, QStringLiteral("重要警告"));
    // The name comes from the current row, trimmed of the spaces addProjects puts around it.
    EXPECT_EQ(box.text, QStringLiteral(
                            "执行本操作将彻底删除项目的所有信息(不是删除完成人、完成单位或推荐专家)，不可恢复!!\r\n\r\n"
                            "项目名称:项目2\r\n\r\n您确定要删除本项目吗?"));
    EXPECT_EQ(box.icon, ui::Icon::StopSign);
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    // Yes, the first button, is the default.
    EXPECT_EQ(box.defaultButton, 1);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The remaining items keep their order, P1 then P3.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("P1"));
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("P3"));

    // Rolled back: the list stays.
    tree->deleteResult = -1;
    ui::script::pushAnswer(1);
    press(main->uo_delete);
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(MainWindow, SummaryTableOnlyTellsToPrintOnline)
{
    openMain(1);
    ui::script::clear();
    // Only a notice is shown; the effect table shows no button state changes.
    press(main->uo_report);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("请直接在网上打印汇总表!")});
    EXPECT_EQ(ui::script::boxes().first().icon, ui::Icon::Exclamation);
}

TEST_F(MainWindow, NextAndPriorSaveStepAndOpenTheProject)
{
    openMain(3);
    // Each step saves, reads the current id from the page and opens it, in that order; row 2 holds
    // P2.
    press(main->uo_next);
    EXPECT_EQ(base->dw_work->getRow(), 2);
    EXPECT_EQ(tree->calls.mid(tree->calls.size() - 3),
              QStringList({QStringLiteral("savexm"), QStringLiteral("getcurxmid"), QStringLiteral("openxm P2")}));
    press(main->uo_next);
    press(main->uo_next); // on the last row it stays and opens it again
    EXPECT_EQ(base->dw_work->getRow(), 3);
    EXPECT_EQ(tree->calls.constLast(), QStringLiteral("openxm P3"));
    EXPECT_FALSE(on("uo_next"));
    press(main->uo_prior);
    EXPECT_EQ(base->dw_work->getRow(), 2);
    // A failed save stops the step: the row stays and savexm is the last call, with nothing
    // opened.
    tree->saveResult = false;
    press(main->uo_prior);
    EXPECT_EQ(base->dw_work->getRow(), 2);
    EXPECT_EQ(tree->calls.constLast(), QStringLiteral("savexm"));
}

TEST_F(MainWindow, CloseQuestions)
{
    // Per case: whether edit mode is entered, what the tree reports as changed, whether saving
    // succeeds, the queued answers, the questions expected in order and whether the window closes.
    const struct
    {
        const char *what;
        bool unsaved, changed, saveWorks;
        QList<int> answers;
        QStringList asked;
        bool closes;
    } cases[] = {
        {"nothing unsaved, yes", false, true, true, {1}, {"您确信要退出本系统吗?"}, true},
        {"nothing unsaved, no", false, true, true, {2}, {"您确信要退出本系统吗?"}, false},
        // Edit mode with nothing changed: no save question.
        {"edited, nothing changed", true, false, true, {1}, {"您确信要退出本系统吗?"}, true},
        {"unsaved, save works, yes",
         true,
         true,
         true,
         {1, 1},
         {"您没有保存最新数据，需要存盘吗?", "您确信要退出本系统吗?"},
         true},
        {"unsaved, save fails", true, true, false, {1}, {"您没有保存最新数据，需要存盘吗?"}, false},
        {"unsaved, no save, yes",
         true,
         true,
         true,
         {2, 1},
         {"您没有保存最新数据，需要存盘吗?", "您确信不存盘退出本系统吗?"},
         true},
        {"unsaved, no save, no",
         true,
         true,
         true,
         {2, 2},
         {"您没有保存最新数据，需要存盘吗?", "您确信不存盘退出本系统吗?"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        base->dw_work->reset();
        ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM T_XM_BASEINFO2005")), 0);
        openMain(1);
        // Pressing edit makes the state unsaved; with changed false the save question is still
        // skipped.
        if (c.unsaved)
            press(main->uo_edit);
        tree->saveResult = c.saveWorks;
        tree->changed = c.changed;
        ui::script::clear();
        for (int a : c.answers)
            ui::script::pushAnswer(a);
        main->show();
        // close() returns whether the window accepted the close.
        const bool closed = main->close();
        EXPECT_EQ(closed, c.closes);
        // The questions come in this order and no other box appears.
        EXPECT_EQ(boxTexts(), c.asked);
        for (const ui::ShownBox &box : ui::script::boxes()) {
            EXPECT_EQ(box.icon, ui::Icon::Exclamation);
            EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
        }
        // A refused close keeps edit mode and the save button as they were.
        if (!c.closes) {
            EXPECT_TRUE(main->isVisible());
            EXPECT_EQ(gb_editmode, c.unsaved);
            EXPECT_EQ(on("uo_save"), c.unsaved);
            delete main.data();
        }
        QApplication::processEvents();
    }
}

TEST_F(MainWindow, NextProjectNumberFillsTheFirstGap)
{
    // Only made: numbering reads the store it is given.
    makeMain();
    const struct
    {
        QStringList ids;
        const char *expected;
    } cases[] = {
        {{}, "2005001"},
        {{"2005001"}, "2005002"},
        {{"2005002", "2005003"}, "2005001"},
        {{"2005003", "2005001", "2005002", "2005005"}, "2005004"},
        {{"2005001", "2005001", "2005003"}, "2005002"},
        {{"2005000"}, "2005001"},
        {{"0F6A2B7C-GUID-ABC", "2005001"}, "2005002"},
        {{"0F6A2B7C-GUID-ABC"}, "2005001"},
        {{"2005998", "2005999", "2005001"}, "2005002"},
    };
    for (const auto &c : cases) {
        // A fresh store per case with the projects' definition, rows inserted as listed.
        dw::DataStore ds;
        ds.setDefinition(projectsDefinition());
        for (const QString &id : c.ids)
            ds.setItem(ds.insertRow(0), QStringLiteral("xm_id"), id);
        EXPECT_EQ(main->wf_nextxmno(&ds), QLatin1String(c.expected)) << c.ids.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(main->wf_nextxmno(nullptr), QStringLiteral("2005001"));
}

TEST_F(MainWindow, WindowPicturesMinimiseAndClose)
{
    openMain(2);
    main->show();
    // Edit mode on, so the close below asks the save question first.
    press(main->uo_edit);
    // Minimise in edit mode too, without a question.
    Q_EMIT main->p_min->clicked();
    QApplication::processEvents();
    EXPECT_TRUE(main->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    main->showNormal();
    QApplication::processEvents();
    // Close answered No (twice: save question, then exit question): all stays.
    ui::script::pushAnswer(2);
    ui::script::pushAnswer(2);
    Q_EMIT main->p_close->clicked();
    QApplication::processEvents();
    ASSERT_FALSE(main.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(gb_editmode);
    EXPECT_TRUE(on("uo_save"));
    EXPECT_EQ(boxTexts(), QStringList({QStringLiteral("您没有保存最新数据，需要存盘吗?"),
                                       QStringLiteral("您确信不存盘退出本系统吗?")}));
}

TEST_F(MainWindow, HelpOpensItsPagesAndAboutOpensTheAboutWindow)
{
    openMain(1);
    // Help pages are read from the help folder of the install folder, written here before the
    // button is pressed.
    QDir().mkpath(env->installFolder() + QStringLiteral("/help"));
    auto write = [](const QString &path, const QString &html) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
    };
    write(env->installFolder() + QStringLiteral("/help/main.htm"),
          QStringLiteral("<h1>主窗口</h1><a href=\"more.htm\">更多</a>"));
    write(env->installFolder() + QStringLiteral("/help/more.htm"), QStringLiteral("<p>更多说明</p>"));
    // A page outside the help folder, whose text must never appear through a link.
    write(env->installFolder() + QStringLiteral("/secret.htm"), QStringLiteral("<p>外面的文件</p>"));

    press(main->uo_help);
    w_help *help = windows::var<w_help>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->currentPage(), QStringLiteral("main.htm"));
    EXPECT_TRUE(help->rte_page->toPlainText().contains(QStringLiteral("主窗口")));
    // A relative link loads the page beside the current one.
    Q_EMIT help->rte_page->anchorClicked(QUrl(QStringLiteral("more.htm")));
    EXPECT_EQ(help->currentPage(), QStringLiteral("more.htm"));
    // Links stay inside the help folder; a missing page is named.
    for (const char *link : {"../secret.htm", "https://example.org/", "nothere.htm"}) {
        Q_EMIT help->rte_page->anchorClicked(QUrl(QLatin1String(link)));
        EXPECT_FALSE(help->rte_page->toPlainText().contains(QStringLiteral("外面的文件"))) << link;
        EXPECT_TRUE(help->rte_page->toPlainText().startsWith(QStringLiteral("找不到帮助页："))) << link;
    }
    // One window: the help button brings it back to the main page.
    press(main->uo_help);
    EXPECT_EQ(windows::var<w_help>().data(), help);
    EXPECT_EQ(help->currentPage(), QStringLiteral("main.htm"));

    press(main->uo_about);
    EXPECT_NE(windows::var<w_about>().data(), nullptr);
    // The about window is not among the fixture's pages, so the test deletes it.
    delete windows::var<w_about>().data();
}

#include "test_mainwindow.moc"
