// The page turner: the page chains of the six award kinds, list pages stepped
// entry by entry, the single untouched row, and the turner's own window.

#include "mainwindowtest.h"

#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/shell/calls.h"

using namespace mwtest;

namespace {

// A section page; a list page has a data-entry dw_work without dictionary
// set-up (its rows pass their checks) and counts its tree refreshes.
class ChainPage : public Window
{
public:
    // Only list pages get a dw_work; on plain pages it stays null, so addRows and any dw_work
    // access belong to pages built with list set to true.
    explicit ChainPage(bool list = false)
    {
        if (list) {
            dw_work = new uo_datawindow_base(this);
            dw_work->setObjectName(QStringLiteral("dw_work"));
            // The three char(40) columns defined here are exactly the ones addRows fills in.
            dw_work->dataStore()->setDefinition(dw::Definition::fromJson(
                R"json({"name": "d_standin_list", "presentation": "grid", "columns": [
                    {"name": "ry_name", "type": "char(40)"}, {"name": "dw_name", "type": "char(40)"},
                    {"name": "zj_name", "type": "char(40)"}]})json"));
        }
    }
    // Adds n rows, each inserted at position 0 with all three columns set to name, then makes row
    // 1 current; the tests count rows from 1, so addRows(3) leaves rows 1 to 3 with row 1 current.
    void addRows(int n, const QString &name = QStringLiteral("某某"))
    {
        for (int i = 0; i < n; ++i) {
            const int row = dw_work->insertRow(0);
            for (const char *c : {"ry_name", "dw_name", "zj_name"})
                dw_work->setItem(row, QLatin1String(c), name);
        }
        dw_work->setRow(1);
    }
    uo_datawindow_base *dw_work = nullptr;
    // Incremented by wf_refreshtree on the list pages; the tests read it to count how many rows a
    // turn stepped past.
    int refreshes = 0;
};

// Each section gets its own Q_OBJECT subclass so that className(), which current() reports,
// matches the page names used in the chains.
class w_baseinfo : public ChainPage
{
    Q_OBJECT
};
class w_specbook : public ChainPage
{
    Q_OBJECT
};
class w_brief : public ChainPage
{
    Q_OBJECT
};
class w_innovation : public ChainPage
{
    Q_OBJECT
};
class w_estbkg : public ChainPage
{
    Q_OBJECT
};
class w_studycont : public ChainPage
{
    Q_OBJECT
};
class w_economy : public ChainPage
{
    Q_OBJECT
};
class w_award : public ChainPage
{
    Q_OBJECT
};
class w_recomadv : public ChainPage
{
    Q_OBJECT
};
class w_provpatent : public ChainPage
{
    Q_OBJECT
};
class w_provfile : public ChainPage
{
    Q_OBJECT
};
// The list pages also take shell::ListPageCalls and count every wf_refreshtree call instead of
// refreshing a tree.
class w_finishman : public ChainPage, public shell::ListPageCalls
{
    Q_OBJECT
public:
    w_finishman() : ChainPage(true) {}
    void wf_refreshtree() override { ++refreshes; }
};
class w_finishunit : public ChainPage, public shell::ListPageCalls
{
    Q_OBJECT
public:
    w_finishunit() : ChainPage(true) {}
    void wf_refreshtree() override { ++refreshes; }
};
class w_specadv : public ChainPage, public shell::ListPageCalls
{
    Q_OBJECT
public:
    w_specadv() : ChainPage(true) {}
    void wf_refreshtree() override { ++refreshes; }
};

class PageChain : public MainWindowTest
{
protected:
    // All fourteen pages are registered before makeMain; the turner is made after it, because it
    // is parented to main, and is then stored with windows::var.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        page<w_baseinfo>();
        page<w_specbook>();
        page<w_brief>();
        page<w_innovation>();
        page<w_estbkg>();
        page<w_studycont>();
        page<w_economy>();
        page<w_award>();
        page<w_recomadv>();
        page<w_provpatent>();
        page<w_provfile>();
        page<w_finishman>();
        page<w_finishunit>();
        page<w_specadv>();
        makeMain();
        turner = new w_loadon(main);
        windows::var<w_loadon>() = turner;
    }
    // The static_cast holds because every page registered in SetUp derives from ChainPage.
    ChainPage *at(const char *name) const { return static_cast<ChainPage *>(windows::find(QLatin1String(name))); }
    // Yields an empty string when no page is current, which the test with a null iw_current relies
    // on.
    QString current() const { return tree->iw_current ? tree->iw_current->className() : QString(); }
    // Hides every page first, so that afterwards only the starting page is visible and the
    // visibility checks during a walk start from one shown page.
    void startAt(const char *name)
    {
        for (const QPointer<Window> &p : std::as_const(pages))
            p->hide();
        tree->iw_current = at(name);
        at(name)->show();
    }

    w_loadon *turner = nullptr;
};

} // namespace

TEST_F(PageChain, EachKindWalksItsChainBothWays)
{
    // Each row pairs an award kind with the page order w_loadon::pageChain is expected to return
    // for it.
    const struct
    {
        const char *kind;
        QStringList chain;
    } cases[] = {
        {"1", {"w_baseinfo", "w_specbook"}},
        {"2",
         {"w_baseinfo", "w_brief", "w_innovation", "w_estbkg", "w_studycont", "w_finishman", "w_recomadv", "w_specadv",
          "w_provfile"}},
        {"3",
         {"w_baseinfo", "w_brief", "w_innovation", "w_estbkg", "w_studycont", "w_economy", "w_award", "w_finishman",
          "w_recomadv", "w_provpatent", "w_provfile"}},
        {"4",
         {"w_baseinfo", "w_brief", "w_innovation", "w_estbkg", "w_studycont", "w_economy", "w_award", "w_finishman",
          "w_finishunit", "w_recomadv", "w_provpatent", "w_provfile"}},
        {"5", {"w_baseinfo", "w_specbook"}},
        {"6", {"w_baseinfo", "w_finishman", "w_finishunit", "w_specbook"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        gs_awardtype = QLatin1String(c.kind);
        EXPECT_EQ(w_loadon::pageChain(gs_awardtype), c.chain);
        // Lists without rows are left at once.
        startAt("w_baseinfo");
        // No list page has rows here, so each is left in a single turn and the walk should visit
        // the chain exactly; for kind "1" the first turn reaches w_specbook and the second does
        // not move, which ends the loop.
        QStringList walked = {current()};
        // The loop is bounded by the chain length, and a turn that leaves the current page
        // unchanged marks the end of the chain.
        for (int i = 0; i < c.chain.size(); ++i) {
            const QString before = current();
            turner->ue_nextpage();
            if (current() == before)
                break;
            walked << current();
            // The page turned to is the one shown; the page left is hidden.
            EXPECT_TRUE(windows::find(current())->isVisible());
            EXPECT_FALSE(windows::find(before)->isVisible());
        }
        EXPECT_EQ(walked, c.chain);
        QStringList back = {current()};
        // Walking back from the last page should retrace the chain in reverse and stop at
        // w_baseinfo.
        for (int i = 0; i < c.chain.size(); ++i) {
            const QString before = current();
            turner->ue_priorpage();
            if (current() == before)
                break;
            back << current();
        }
        QStringList reversed(c.chain.rbegin(), c.chain.rend());
        EXPECT_EQ(back, reversed);
    }
    // A page outside the chain, or none, does not move.
    gs_awardtype = QStringLiteral("1");
    // w_provfile is not in kind "1"'s chain, so a next turn from it is expected to leave it
    // current.
    startAt("w_provfile");
    turner->ue_nextpage();
    EXPECT_EQ(current(), QStringLiteral("w_provfile"));
    // With no current page, a prior turn is expected to leave none.
    tree->iw_current = nullptr;
    turner->ue_priorpage();
    EXPECT_EQ(current(), QString());
}

TEST_F(PageChain, ListPagesAreSteppedRowByRowWithEachRowValidated)
{
    // In kind "4" w_award comes directly before w_finishman, whose three rows are then stepped one
    // at a time.
    gs_awardtype = QStringLiteral("4");
    at("w_finishman")->addRows(3);
    startAt("w_award");
    turner->ue_nextpage();
    EXPECT_EQ(current(), QStringLiteral("w_finishman"));
    EXPECT_EQ(at("w_finishman")->dw_work->getRow(), 1);
    // Expected current row after each turn: 1 to 2, 2 to 3, and from row 3 the list is left for
    // w_finishunit with the row still 3; each turn adds exactly one refresh, giving 1, 2, 3.
    const int rows[] = {2, 3, 3};
    for (int i = 0; i < 3; ++i) {
        turner->ue_nextpage();
        EXPECT_EQ(at("w_finishman")->refreshes, i + 1);
        EXPECT_EQ(at("w_finishman")->dw_work->getRow(), rows[i]);
    }
    EXPECT_EQ(current(), QStringLiteral("w_finishunit"));

    // Backwards from the unit list (no rows) into the finishers on row 3.
    turner->ue_priorpage();
    EXPECT_EQ(current(), QStringLiteral("w_finishman"));
    turner->ue_priorpage();
    EXPECT_EQ(at("w_finishman")->dw_work->getRow(), 2);
    EXPECT_EQ(current(), QStringLiteral("w_finishman"));
}

TEST_F(PageChain, ASingleUntouchedRowIsNeitherValidatedNorRefreshed)
{
    // Kind "6" puts w_finishunit directly after w_finishman.
    gs_awardtype = QStringLiteral("6");
    // A single row holding only spaces counts as untouched, so the turn is expected to leave the
    // list without a refresh.
    at("w_finishman")->addRows(1, QStringLiteral("   "));
    startAt("w_finishman");
    turner->ue_nextpage();
    EXPECT_EQ(at("w_finishman")->refreshes, 0);
    EXPECT_EQ(current(), QStringLiteral("w_finishunit"));
}

TEST_F(PageChain, KindTwoBackFromAttachmentsThroughTheExperts)
{
    gs_awardtype = QStringLiteral("2");
    // Kind "2" has w_specadv directly before w_provfile; setting row 2 makes the backward walk
    // start on the last row.
    at("w_specadv")->addRows(2);
    at("w_specadv")->dw_work->setRow(2);
    startAt("w_provfile");
    // The first prior turn enters w_specadv at row 2, the second steps it to row 1, and the third
    // leaves for w_recomadv.
    turner->ue_priorpage();
    EXPECT_EQ(current(), QStringLiteral("w_specadv"));
    turner->ue_priorpage();
    EXPECT_EQ(current(), QStringLiteral("w_specadv"));
    EXPECT_EQ(at("w_specadv")->dw_work->getRow(), 1);
    turner->ue_priorpage();
    EXPECT_EQ(current(), QStringLiteral("w_recomadv"));
}

// The turner is a window inside the main window, at its place there, and
// its layer keeps it above a page raised or shown; its buttons take no
// focus, so a turn leaves the keys in the page.
TEST_F(PageChain, TurnerLiesInsideTheMainWindowAboveThePages)
{
    // The main window is shown first so that the isVisible checks on its children are meaningful.
    main->show();
    Window *page = at("w_brief");
    page->placeInside(main);
    page->show();
    // After openWindow the turner is expected to be a child widget of main placed at
    // w_loadon::offset(), not a top-level window.
    turner->openWindow();
    EXPECT_FALSE(turner->isWindow());
    EXPECT_TRUE(turner->isInsideOwner());
    EXPECT_EQ(turner->parentWidget(), main.data());
    EXPECT_EQ(turner->pos(), w_loadon::offset());
    for (QWidget *b : {static_cast<QWidget *>(turner->uo_nextpage), static_cast<QWidget *>(turner->uo_priorpage)})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);

    // Returns the topmost visible child widget of main; raise() moves a widget to the end of its
    // parent's children list, so the scan runs from the last child backwards and skips top-level
    // windows and hidden widgets.
    auto topChild = [this] {
        const QObjectList &children = main->children();
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            if (auto *w = qobject_cast<QWidget *>(children.at(i)); w && !w->isWindow() && !w->isHidden())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    // A page raised, or shown, stays under the turner; the turner hidden and
    // shown again comes up above the page.
    page->raise();
    EXPECT_EQ(topChild(), turner);
    page->hide();
    page->show();
    EXPECT_EQ(topChild(), turner);
    // Hiding the turner and raising the page puts the page on top, so ue_show must bring the
    // turner back above it.
    turner->hide();
    page->raise();
    turner->ue_show();
    EXPECT_TRUE(turner->isVisible());
    EXPECT_EQ(topChild(), turner);
    // After ue_show the turner is expected to have no timer running.
    EXPECT_FALSE(turner->timerActive());
}

#include "test_pagechain.moc"
