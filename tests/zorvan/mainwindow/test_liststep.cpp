// The page turner on a real finishers' page: an entry that fails its check
// stops the turn on the same row with the check's own message.

#include "pubqeld/dataentry/entrypage.h"

#include "platform/core/globals.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/mainwindow/w_xm_main.h"

using namespace entrytest;

namespace {

class w_finishman : public Page<uo_datawindow_base>
{
    Q_OBJECT
public:
    w_finishman() : Page({"d_entry_finishman", {QStringLiteral("T_RY_FINISHMAN")}, {QStringLiteral("P1")}}) {}
    Q_INVOKABLE void wf_refreshtree() { ++refreshes; }
    int refreshes = 0;
};

class ListStep : public EntryTest
{
protected:
    void TearDown() override
    {
        delete main;
        EntryTest::TearDown();
    }
    QPointer<w_xm_main> main;
};

} // namespace

TEST_F(ListStep, AFailingEntryStopsTheTurnOnItsRow)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    for (int i = 1; i <= 2; ++i)
        ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES ('P1', ?, ?)"),
                                {i, i == 1 ? QStringLiteral("张三") : QString()}),
                  0);
    ASSERT_EQ(work->commit(), 0);
    auto *list = new w_finishman;
    page = show(list);
    windows::remember(list);
    main = new w_xm_main;
    main->uo_content->tv_dir->iw_current = list;
    gs_awardtype = QStringLiteral("6");
    auto *turner = new w_loadon(main);
    ASSERT_EQ(list->dw_work->rowCount(), 2);
    list->dw_work->setRow(1);

    turner->ue_nextpage();   // row 1 passes and the turn steps to row 2
    EXPECT_EQ(list->refreshes, 1);
    EXPECT_EQ(list->dw_work->getRow(), 2);
    ui::script::clear();
    turner->ue_nextpage();   // row 2 has no name: its message, no step, no page change
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().value(0).contains(QStringLiteral("必须填写")));
    EXPECT_EQ(list->refreshes, 1);
    EXPECT_EQ(list->dw_work->getRow(), 2);
    EXPECT_EQ(main->uo_content->tv_dir->iw_current.data(), list);
    EXPECT_TRUE(list->isVisible());
}

#include "test_liststep.moc"
