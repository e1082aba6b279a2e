// The page turner on a real finishers' page: an entry that fails its check
// stops the turn on the same row with the check's own message.

#include "pubqeld/dataentry/entrypage.h"

#include "platform/core/globals.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/shell/calls.h"

using namespace entrytest;

namespace {

class w_finishman : public Page<uo_datawindow_base>, public shell::ListPageCalls
{
    Q_OBJECT
public:
    w_finishman() : Page({"d_entry_finishman", {QStringLiteral("T_RY_FINISHMAN")}, {QStringLiteral("P1")}}) {}
    void wf_refreshtree() override { ++refreshes; }
    int refreshes = 0;
};

class ListStep : public EntryTest
{
protected:
    // Kind 6, project P1 with one finisher per name, its list the page shown,
    // and the page turner.
    w_finishman *openList(const QList<QVariant> &names)
    {
        addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
        for (int i = 1; i <= names.size(); ++i)
            EXPECT_EQ(work->execute(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) "
                                                   "VALUES ('P1', ?, ?)"),
                                    {i, names.at(i - 1)}),
                      0);
        EXPECT_EQ(work->commit(), 0);
        auto *list = new w_finishman;
        page = show(list);
        windows::remember(list);
        main = new w_xm_main;
        main->uo_content->tv_dir->iw_current = list;
        gs_awardtype = QStringLiteral("6");
        turner = new w_loadon(main);
        return list;
    }

    void TearDown() override
    {
        delete main;
        EntryTest::TearDown();
    }
    QPointer<w_xm_main> main;
    w_loadon *turner = nullptr;
};

} // namespace

TEST_F(ListStep, AFailingEntryStopsTheTurnOnItsRow)
{
    w_finishman *list = openList({QStringLiteral("张三"), QString()});
    ASSERT_EQ(list->dw_work->rowCount(), 2);
    list->dw_work->setRow(1);

    turner->ue_nextpage(); // row 1 passes and the turn steps to row 2
    EXPECT_EQ(list->refreshes, 1);
    EXPECT_EQ(list->dw_work->getRow(), 2);
    ui::script::clear();
    turner->ue_nextpage(); // row 2 has no name: its message, no step, no page change
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().value(0).contains(QStringLiteral("必须填写")));
    EXPECT_EQ(list->refreshes, 1);
    EXPECT_EQ(list->dw_work->getRow(), 2);
    EXPECT_EQ(main->uo_content->tv_dir->iw_current.data(), list);
    EXPECT_TRUE(list->isVisible());
}

// A single entry whose name is only full-width blanks was typed: the turn
// checks it, and the check finds the name blank, whether the name was taken
// or still stands in its cell (the turner takes no focus, so a click on it
// leaves the text there, as a click on 检查 does not).
TEST_F(ListStep, AFullWidthBlankNameIsCheckedNotTakenAsUntouched)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "still in its cell" : "taken");
        w_finishman *list = openList({typed ? QVariant() : QVariant(QStringLiteral("\u3000\u3000"))});
        ASSERT_EQ(list->dw_work->rowCount(), 1);
        if (typed) {
            list->dw_work->setColumn(QStringLiteral("ry_name"));
            list->dw_work->setText(QStringLiteral("\u3000\u3000"));
        }

        ui::script::clear();
        // Leaving the list would look for the next page, which this test has not.
        EXPECT_NO_THROW(turner->ue_nextpage()) << "the turn left the list";
        EXPECT_EQ(boxTexts(), QStringList({QStringLiteral("'姓名''必须填写!")}));
        EXPECT_EQ(main->uo_content->tv_dir->iw_current.data(), list);
        TearDown();
        SetUp();
    }
}

#include "test_liststep.moc"
