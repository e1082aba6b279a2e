// The numbered grids: the earlier awards (16 rows), the intellectual-property
// proofs (23) and the application units (24): padding, numbering in grid
// order, the add and delete buttons and the awards' question.

#include "sectiontest.h"

#include "zorvan/sections/w_award.h"
#include "zorvan/sections/w_provgrids.h"

#include "platform/core/units.h"

#include <QAbstractButton>
#include <QLabel>

using namespace sectiontest;

namespace {

struct Grid
{
    const char *page;
    const char *table;
    const char *number;
    const char *name; // a text the user types
    int rows;
    QList<int> kinds;
};

const Grid kGrids[] = {
    {"w_award", "T_SJ_GETAWARD", "sj_id", "sj_name", 16, {3, 4}},
    {"w_provpatent", "T_ZL_PATENT", "cq_id", "cq_name", 23, {3, 4}},
    {"w_provappunit", "T_FJ_APPUNIT", "yy_id", "dw_unitname", 24, {3, 4}},
};

class Grids : public SectionTest, public ::testing::WithParamInterface<PageKind<Grid>>
{
protected:
    QList<int> numbers(dw::DataWindow *dw) const
    {
        QList<int> out;
        for (int r = 1; r <= dw->rowCount(); ++r)
            out << int(dw->getItemNumber(r, QString::fromLatin1(GetParam().page.number)).value_or(-1));
        return out;
    }
    static QList<int> range(int from, int to)
    {
        QList<int> out;
        for (int i = from; i <= to; ++i)
            out << i;
        return out;
    }
    void store(const QString &id, const QList<int> &numbers)
    {
        const Grid g = GetParam().page;
        for (int n : numbers)
            sql(QStringLiteral("INSERT INTO %1%Y (XM_ID, %2, %3) VALUES (?, ?, ?)")
                    .arg(QLatin1String(g.table), QString::fromLatin1(g.number).toUpper(),
                         QString::fromLatin1(g.name).toUpper()),
                {id, n, QStringLiteral("第%1项").arg(n)});
        ASSERT_EQ(work->commit(), 0);
    }
};

TEST_P(Grids, PaddingNumberingAndTheButtons)
{
    const auto [g, kind] = GetParam();
    start(kind);
    const QString number = QString::fromLatin1(g.number);
    addProject(QStringLiteral("P"), QStringLiteral("项目"));
    addProject(QStringLiteral("Q"), QStringLiteral("项目二"));
    store(QStringLiteral("Q"), {1, 3, 7});

    // No project: blank rows carrying gs_guid, numbered.
    tree->setXmid(QString(QLatin1String("")));
    Window *page = windows::openByName(QString::fromLatin1(g.page));
    auto *dw = page->findChild<dw::DataWindow *>(QStringLiteral("dw_work"));
    ASSERT_NE(dw, nullptr);
    EXPECT_EQ(numbers(dw), range(1, g.rows));
    EXPECT_EQ(dw->getItemString(g.rows, QStringLiteral("xm_id")), gs_guid);

    // Stored 1, 3, 7: shown 1, 2, 3 in grid order, then blank rows up to the
    // page's count; all carry the project id.
    tree->setXmid(QStringLiteral("Q"));
    dw->retrieve({QStringLiteral("Q")});
    EXPECT_EQ(numbers(dw), range(1, g.rows));
    EXPECT_EQ(dw->getItemString(3, QString::fromLatin1(g.name)), QStringLiteral("第7项"));
    EXPECT_EQ(dw->getItemString(g.rows, QStringLiteral("xm_id")), QStringLiteral("Q"));

    // The renumbered rows are saved although 7 becomes 3, a number still
    // stored: blank rows dropped as the save drops them, then one update.
    {
        for (int r = dw->rowCount(); r >= 1; --r)
            if (dw->getItemString(r, QString::fromLatin1(g.name)).isEmpty())
                dw->deleteRow(r);
        EXPECT_EQ(dw->update(), 1) << boxTexts().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(work->commit(), 0);
        EXPECT_EQ(
            value(QStringLiteral(
                      "SELECT GROUP_CONCAT(CAST(%1 AS INTEGER) || '=' || %2) FROM (SELECT * FROM %3%Y WHERE XM_ID = 'Q'"
                      " ORDER BY %1)")
                      .arg(number.toUpper(), QString::fromLatin1(g.name).toUpper(), QLatin1String(g.table)))
                .toString(),
            QStringLiteral("1=第1项,2=第3项,3=第7项"));
        dw->retrieve({QStringLiteral("Q")});
    }

    // The add button: one row more, the next number, the current row kept.
    dw->setRow(2);
    page->findChild<QAbstractButton *>(g.page == std::string("w_award") ? QStringLiteral("cb_sjadd")
                                                                        : QStringLiteral("cb_zladd"))
        ->click();
    EXPECT_EQ(numbers(dw), range(1, g.rows + 1));
    EXPECT_EQ(dw->getRow(), 2);

    // The delete button without question: the current row goes, the others
    // keep their numbers.
    page->findChild<QAbstractButton *>(g.page == std::string("w_award") ? QStringLiteral("cb_sjdelete")
                                                                        : QStringLiteral("cb_zldelete"))
        ->click();
    QList<int> gap = range(1, g.rows + 1);
    gap.removeAt(1);
    EXPECT_EQ(numbers(dw), gap);
    EXPECT_TRUE(ui::script::boxes().isEmpty());

    // More stored rows than the page's count: none added, all numbered.
    QList<int> many = range(1, g.rows + 4);
    store(QStringLiteral("P"), many);
    tree->setXmid(QStringLiteral("P"));
    dw->retrieve({QStringLiteral("P")});
    EXPECT_EQ(numbers(dw), many);
    delete page;
}

INSTANTIATE_TEST_SUITE_P(Pages, Grids, ::testing::ValuesIn(pageKinds(kGrids)), PageKindName());

// The awards' delete with question: No changes nothing; Yes removes the
// current row and appends a blank one that belongs to the project and takes
// the next free number, so the save stores what was typed into it.
TEST_F(SectionTest, AwardsDeleteWithQuestion)
{
    start(4);
    addProject(QStringLiteral("P"), QStringLiteral("项目"));
    for (int n = 1; n <= 3; ++n)
        sql(QStringLiteral("INSERT INTO T_SJ_GETAWARD%Y (XM_ID, SJ_ID, SJ_NAME, SJ_XMNAME) VALUES ('P', ?, ?, ?)"),
            {n, QStringLiteral("奖%1").arg(n), QStringLiteral("项目%1").arg(n)});
    ASSERT_EQ(work->commit(), 0);
    tree->setXmid(QStringLiteral("P"));
    auto *page = open<w_award>("w_award");
    ASSERT_EQ(page->dw_work->rowCount(), 16);

    page->dw_work->setRow(2);
    ui::script::pushAnswer(2); // No
    page->cb_delete->click();
    EXPECT_EQ(page->dw_work->rowCount(), 16);
    EXPECT_EQ(page->dw_work->deletedCount(), 0);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().at(0).title, QStringLiteral("删除奖项"));
    EXPECT_EQ(ui::script::boxes().at(0).text, QStringLiteral("确信删除当前奖项吗?"));
    EXPECT_EQ(ui::script::boxes().at(0).icon, ui::Icon::Question);

    ui::script::pushAnswer(1); // Yes
    page->cb_delete->click();
    ASSERT_EQ(page->dw_work->rowCount(), 16);
    EXPECT_EQ(page->dw_work->getItemString(16, QStringLiteral("xm_id")), QStringLiteral("P"));
    EXPECT_EQ(page->dw_work->getItemNumber(16, QStringLiteral("sj_id")).value_or(0), 17);

    // What is typed into the appended row is stored with the others.
    page->dw_work->setItem(16, QStringLiteral("sj_name"), QStringLiteral("新奖"));
    page->dw_work->setItem(16, QStringLiteral("sj_xmname"), QStringLiteral("新项目"));
    for (int r = page->dw_work->rowCount(); r >= 1; --r)
        if (page->dw_work->getItemString(r, QStringLiteral("sj_name")).isEmpty())
            page->dw_work->deleteRow(r);
    EXPECT_EQ(page->dw_work->update(), 1);
    ASSERT_EQ(work->commit(), 0);
    EXPECT_EQ(count(QStringLiteral("T_SJ_GETAWARD"), QStringLiteral("P")), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT SJ_NAME FROM T_SJ_GETAWARD%Y WHERE XM_ID='P' AND SJ_ID=17")).toString(),
              QStringLiteral("新奖"));
}

// Kind 2: the proof grid shows what was retrieved; the proof catalogue is one
// row per project and offers no add.
TEST_F(SectionTest, KindTwoGrids)
{
    start(2);
    tree->setXmid(QString(QLatin1String("")));
    auto *patent = open<w_provpatent>("w_provpatent");
    EXPECT_EQ(patent->dw_work->rowCount(), 0);
    auto *catalog = open<w_provappunit>("w_provappunit");
    ASSERT_EQ(catalog->dw_work->rowCount(), 1);
    EXPECT_EQ(catalog->dw_work->getItemString(1, QStringLiteral("xm_id")), gs_guid);
    EXPECT_EQ(catalog->st_heading->text(), QStringLiteral("八、主要证明目录"));
    EXPECT_TRUE(catalog->cb_zladd->isHidden());
    EXPECT_FALSE(catalog->cb_zldelete->isHidden());
}

TEST_F(SectionTest, ProofGridHeadingsAndHeights)
{
    const struct
    {
        int kind;
        const char *patent;
        const char *appunit;
    } cases[] = {{3, "八、主要知识产权证明目录", "八、主要证明目录"},
                 {4, "九、主要知识产权证明目录", "九、主要证明目录"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        start(c.kind);
        tree->setXmid(QString(QLatin1String("")));
        auto *patent = open<w_provpatent>("w_provpatent");
        auto *appunit = open<w_provappunit>("w_provappunit");
        EXPECT_EQ(patent->st_heading->text(), QString::fromUtf8(c.patent));
        EXPECT_EQ(appunit->st_heading->text(), QString::fromUtf8(c.appunit));
        EXPECT_EQ(patent->dw_work->height(), units::yToPixels(2408));
        EXPECT_EQ(appunit->dw_work->height(), units::yToPixels(2408));
        EXPECT_TRUE(patent->idw_prompt.isNull());
        // The grids reach over the empty prompt strip: nothing of the
        // strip shows across them (its lines stuck out at both ends).
        for (QWidget *page : {static_cast<QWidget *>(patent), static_cast<QWidget *>(appunit)}) {
            auto *grid = page->findChild<QWidget *>(QStringLiteral("dw_work"), Qt::FindDirectChildrenOnly);
            ASSERT_NE(grid, nullptr);
            for (const char *name : {"dw_prompt", "ln_1", "ln_2"}) {
                auto *w = page->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
                ASSERT_NE(w, nullptr);
                EXPECT_TRUE(w->isHidden() || !w->geometry().intersects(grid->geometry())) << name;
            }
        }
        // The codes are drop-down lists on the year's code tables.
        dw::DataStore *child = patent->dw_work->getChild(QStringLiteral("cq_sortcode"));
        ASSERT_NE(child, nullptr);
        EXPECT_GT(child->rowCount(), 0);
        TearDown();
        SetUp();
    }
}

} // namespace
