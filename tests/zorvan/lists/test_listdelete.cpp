// Deleting list rows: the question of each page, no question for a blank
// name, the deletion sent uncommitted until the project save, and a failing
// update that keeps the list as it was.

#include "listfixture.h"

#include "pubqeld/services/messageroute.h"

using namespace listtest;

namespace {

// One page's delete scenario: the kind to start, the page and its table and columns, and the
// question box expected for deleting row 2.
struct DeleteCase
{
    int kind;
    const char *page;
    const char *table;
    const char *numberColumn;
    const char *nameColumn;
    QString title;
    const char *text;
    ui::Icon icon;
};

enum class List { Finishers, Units, Experts };

// Indexed by the List value; used for gtest's printed parameter and the instance names.
const char *const kListNames[] = {"Finishers", "Units", "Experts"};

void PrintTo(List l, std::ostream *os)
{
    *os << kListNames[int(l)];
}

class ListDelete : public ListTest, public ::testing::WithParamInterface<List>
{
protected:
    // Finishers and experts run under kind 2, units under kind 4. The units question has its own
    // fixed title, a line break and an Exclamation icon; the others use uf_getdwmessagetitle() and
    // Question. The name in each text is trimmed: prepare stores "  乙丙丁  ".
    DeleteCase deleteCase(List l) const
    {
        switch (l) {
        case List::Finishers:
            return {2,
                    "w_finishman",
                    "T_RY_FINISHMAN",
                    "ry_no",
                    "ry_name",
                    uf_getdwmessagetitle(),
                    "您确信要删除完成人'乙丙丁'!",
                    ui::Icon::Question};
        case List::Units:
            return {4,
                    "w_finishunit",
                    "T_DW_FINISHUNIT",
                    "dw_no",
                    "dw_name",
                    QStringLiteral("Ardelis"),
                    "您确信要删除完成单位\n'乙丙丁'!",
                    ui::Icon::Exclamation};
        default:
            return {2,
                    "w_specadv",
                    "T_YJ_SPECADV",
                    "zj_no",
                    "zj_name",
                    uf_getdwmessagetitle(),
                    "您确信要删除推荐专家'乙丙丁'!",
                    ui::Icon::Question};
        }
    }
    lists::ListPage *listPage(const DeleteCase &c) const
    {
        return qobject_cast<lists::ListPage *>(windows::find(QLatin1String(c.page)));
    }
    // Rows of project P1 as count() sees them. This includes rows sent on the work transaction but
    // not yet committed, as the rollback test shows.
    qint64 stored(const DeleteCase &c)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1%Y WHERE XM_ID = 'P1'").arg(QLatin1String(c.table)));
    }
    // Two stored rows numbered 1 and 2, the second with a name padded by spaces. openMain runs
    // last so that the page loads them.
    void prepare(const DeleteCase &c)
    {
        start(c.kind);
        fullProject(QStringLiteral("P1"));
        addRow(c.table, c.numberColumn, c.nameColumn, QStringLiteral("P1"), 1, QStringLiteral("甲乙丙"));
        addRow(c.table, c.numberColumn, c.nameColumn, QStringLiteral("P1"), 2, QStringLiteral("  乙丙丁  "));
        openMain();
    }
};

} // namespace

TEST_P(ListDelete, NoLeavesEverything)
{
    const DeleteCase c = deleteCase(GetParam());
    prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    lists::ListPage *page = listPage(c);
    dw::DataWindow *dw = page->dw_work;
    dw->scrollToRow(2);
    const long chapterBefore = *tree()->chapterHandle(page->def().chapter);
    const QStringList labels = chapter(chapterBefore);
    ui::script::clear();
    // Answer 2 declines the question.
    ui::script::pushAnswer(2);
    page->cb_delete_clicked();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    const ui::ShownBox box = ui::script::boxes().first();
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, QString::fromUtf8(c.text));
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    // The page, the table, the chapter's handle and its labels are all unchanged, so the chapter
    // was not even rebuilt.
    EXPECT_EQ(dw->rowCount(), 2);
    EXPECT_EQ(stored(c), 2);
    EXPECT_EQ(*tree()->chapterHandle(page->def().chapter), chapterBefore);
    EXPECT_EQ(chapter(chapterBefore), labels);
}

TEST_P(ListDelete, YesStaysUncommittedUntilTheSave)
{
    const DeleteCase c = deleteCase(GetParam());
    prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    lists::ListPage *page = listPage(c);
    dw::DataWindow *dw = page->dw_work;
    dw->scrollToRow(2);
    ui::script::clear();
    ui::script::pushAnswer(1);
    page->cb_delete_clicked();
    EXPECT_EQ(ui::script::boxes().size(), 1);
    ASSERT_EQ(dw->rowCount(), 1);
    EXPECT_EQ(dw->getItemString(1, QLatin1String(c.nameColumn)), QStringLiteral("甲乙丙"));
    // The deletion is already sent: row 2 is gone from count(), yet rollback restores it, so
    // nothing was committed.
    EXPECT_EQ(stored(c), 1); // sent on the work transaction
    EXPECT_EQ(chapter(*tree()->chapterHandle(page->def().chapter)).size(), 2);

    // A rollback would still bring it back: nothing was committed.
    ASSERT_EQ(work->rollback(), 0);
    EXPECT_EQ(stored(c), 2);
}

TEST_P(ListDelete, TheProjectSaveCommitsTheDeletion)
{
    const DeleteCase c = deleteCase(GetParam());
    prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    lists::ListPage *page = listPage(c);
    page->dw_work->scrollToRow(1);
    ui::script::pushAnswer(1);
    page->cb_delete_clicked();
    // of_savexm commits the work transaction, so the rollback afterwards no longer brings row 1
    // back.
    ASSERT_TRUE(tree()->of_savexm()) << boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(work->rollback(), 0);
    EXPECT_EQ(stored(c), 1);
}

TEST_P(ListDelete, BlankNameDeletedWithoutQuestion)
{
    const DeleteCase c = deleteCase(GetParam());
    prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    lists::ListPage *page = listPage(c);
    dw::DataWindow *dw = page->dw_work;
    // Both an all-space name and a null name count as blank. Each pass deletes the current row 1
    // without asking, so the two passes remove both stored rows.
    for (const QVariant &blank : {QVariant(QStringLiteral("   ")), QVariant()}) {
        dw->scrollToRow(1);
        dw->setItem(1, QLatin1String(c.nameColumn), blank);
        ui::script::clear();
        page->cb_delete_clicked();
        EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    }
    // Both rows gone; the list shows a fresh first row numbered 1.
    EXPECT_EQ(stored(c), 0);
    // An emptied list gets a fresh unsaved first row numbered 1 for P1, which is why stored(c) is
    // still 0.
    ASSERT_EQ(dw->rowCount(), 1);
    EXPECT_EQ(dw->getItemNumber(1, QLatin1String(c.numberColumn)), 1.0);
    EXPECT_EQ(dw->getItemString(1, "xm_id"), QStringLiteral("P1"));
}

TEST_P(ListDelete, FailingUpdateKeepsTheList)
{
    const DeleteCase c = deleteCase(GetParam());
    prepare(c);
    ASSERT_FALSE(HasFatalFailure());
    lists::ListPage *page = listPage(c);
    dw::DataWindow *dw = page->dw_work;
    // An edit, and a new row whose number repeats a stored one: the table's
    // key refuses the update.
    dw->setItem(2, QLatin1String(c.nameColumn), QStringLiteral("已改名字"));
    // The new row repeats stored number 2. The delete of row 1 therefore sends an update the table
    // refuses, and the page shows the error once after the question.
    const int added = dw->insertRow(0);
    dw->setItem(added, "xm_id", QStringLiteral("P1"));
    dw->setItem(added, QLatin1String(c.numberColumn), 2);
    dw->setItem(added, QLatin1String(c.nameColumn), QStringLiteral("重复号"));
    dw->scrollToRow(1);
    ui::script::clear();
    ui::script::pushAnswer(1);
    page->cb_delete_clicked();
    // The question, then the database error told once.
    EXPECT_EQ(boxTexts().size(), 2) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxTexts().last().contains(QStringLiteral("数据填写错误"))) << boxTexts().last().toStdString();
    // On failure the data window returns to its state before the delete: all three rows, the edit
    // and no pending deletions. The stored rows are untouched.
    ASSERT_EQ(dw->rowCount(), 3);
    EXPECT_EQ(dw->getItemString(1, QLatin1String(c.nameColumn)), QStringLiteral("甲乙丙"));
    EXPECT_EQ(dw->getItemString(2, QLatin1String(c.nameColumn)), QStringLiteral("已改名字"));
    EXPECT_EQ(dw->getItemString(3, QLatin1String(c.nameColumn)), QStringLiteral("重复号"));
    EXPECT_EQ(dw->deletedCount(), 0);
    EXPECT_EQ(stored(c), 2);

    // Mended, the next delete sends everything.
    dw->setItem(3, QLatin1String(c.numberColumn), 3);
    dw->scrollToRow(1);
    ui::script::clear();
    ui::script::pushAnswer(1);
    page->cb_delete_clicked();
    EXPECT_EQ(boxTexts().size(), 1) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(c), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1%Y WHERE %2 = '已改名字'")
                        .arg(QLatin1String(c.table), QLatin1String(c.nameColumn))),
              1);
}

// Names each instance after its list, for example ListDelete/Pages.Units.
INSTANTIATE_TEST_SUITE_P(Pages, ListDelete, ::testing::Values(List::Finishers, List::Units, List::Experts),
                         [](const auto &info) { return std::string(kListNames[int(info.param)]); });
