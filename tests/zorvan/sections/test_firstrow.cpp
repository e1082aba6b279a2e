// The first-row rule of the one-row pages, per page and award kind, on the
// real seeded databases: no project (gs_guid), a project with and without its
// row, and the next project replacing the rows.

#include "sectiontest.h"

#include "zorvan/sections/w_economy.h"
#include "zorvan/sections/w_provfile.h"
#include "zorvan/sections/w_provgrids.h"
#include "zorvan/sections/w_textpages.h"

using namespace sectiontest;

namespace {

struct OneRowPage
{
    const char *page;
    const char *table;
    const char *column; // the page's text
    QList<int> kinds;
};

// Every page whose open retrieves one row of the current project.
const OneRowPage kPages[] = {
    {"w_brief", "T_XX_PARTICULAR", "xx_brief", {2, 3, 4}},
    {"w_innovation", "T_YY_APPLICATION", "xx_invent", {2, 3, 4}},
    {"w_recomadv", "T_YJ_RECOMADV", "xx_recomadv", {2, 3, 4}},
    {"w_provfile", "T_FJ_PROVEFILE", "fj_cont", {2, 3, 4}},
    {"w_economy", "T_XX_INVEST", "xx_calcbase", {3, 4}},
    {"w_provappunit", "T_FJ_CATALOG", "lw_paper", {2}},
};

class FirstRow : public SectionTest, public ::testing::WithParamInterface<PageKind<OneRowPage>>
{
protected:
    dw::DataWindow *workOf(Window *w) { return w->findChild<dw::DataWindow *>(QStringLiteral("dw_work")); }
};

TEST_P(FirstRow, NoProjectProjectWithAndWithoutRowAndTheNextProject)
{
    const auto [p, kind] = GetParam();
    start(kind);
    const QString table = QString::fromLatin1(p.table);
    const QString column = QString::fromLatin1(p.column);

    // No project: one new row carrying gs_guid. The tree's id is left as the
    // tree starts it, as in a year without projects.
    Window *page = windows::openByName(QString::fromLatin1(p.page));
    ASSERT_NE(page, nullptr);
    dw::DataWindow *dw = workOf(page);
    ASSERT_NE(dw, nullptr);
    ASSERT_EQ(dw->rowCount(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_id")), gs_guid);
    EXPECT_TRUE(dw->getItem(1, column).isNull());

    // A project with its row: the row, nothing added.
    addProject(QStringLiteral("P1"), QStringLiteral("项目一"));
    addProject(QStringLiteral("P2"), QStringLiteral("项目二"));
    sql(QStringLiteral("INSERT INTO %1%Y (XM_ID, %2) VALUES ('P1', '第一项的内容')").arg(table, column.toUpper()));
    ASSERT_EQ(work->commit(), 0);
    tree->setXmid(QStringLiteral("P1"));
    dw->retrieve({QStringLiteral("P1")});
    ASSERT_EQ(dw->rowCount(), 1);
    EXPECT_EQ(dw->getItemString(1, column), QStringLiteral("第一项的内容"));
    EXPECT_EQ(dw->modifiedCount(), 0);

    // The next project, without a row: the rows are replaced by one new row
    // for it, which the save stores.
    tree->setXmid(QStringLiteral("P2"));
    dw->retrieve({QStringLiteral("P2")});
    ASSERT_EQ(dw->rowCount(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_id")), QStringLiteral("P2"));
    EXPECT_TRUE(dw->getItem(1, column).isNull());
    dw->setItem(1, column, QStringLiteral("第二项"));
    EXPECT_EQ(dw->update(), 1);
    ASSERT_EQ(work->commit(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2%Y WHERE XM_ID = 'P2'").arg(column, table)).toString(),
              QStringLiteral("第二项"));
    delete page;
}

INSTANTIATE_TEST_SUITE_P(Pages, FirstRow, ::testing::ValuesIn(pageKinds(kPages)), PageKindName());

// The pages that are not retrieved by their open hold no row.
TEST_F(SectionTest, EstbkgAndApplicationOpenWithoutRows)
{
    start(4);
    tree->setXmid(QString(QLatin1String("")));
    for (const char *name : {"w_estbkg", "w_application"}) {
        Window *w = windows::openByName(QString::fromLatin1(name));
        auto *dw = w->findChild<dw::DataWindow *>(QStringLiteral("dw_work"));
        EXPECT_EQ(dw->rowCount(), 0) << name;
        delete w;
    }
}

// Under a kind outside 2-4 the attachment catalogue keeps its layout's heading
// and gets no first row; inside, each kind has its heading.
TEST_F(SectionTest, AttachmentCataloguesHeadingsPerKind)
{
    const struct
    {
        int kind;
        const char *provfile;
        const char *provfile1;
        int rows;
    } cases[] = {{2, "八、主要附件目录", "八、主要证明目录", 1},
                 {3, "九、主要附件目录", "九、主要证明目录", 1},
                 {4, "十、主要附件目录", "十、主要证明目录", 1},
                 {6, "主要附件目录", "主要证明目录", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        start(c.kind);
        tree->setXmid(QString(QLatin1String("")));
        auto *a = open<w_provfile>("w_provfile");
        auto *b = open<w_provfile1>("w_provfile1");
        EXPECT_EQ(a->st_heading->text(), QString::fromUtf8(c.provfile));
        EXPECT_EQ(b->st_heading->text(), QString::fromUtf8(c.provfile1));
        EXPECT_EQ(a->dw_work->rowCount(), c.rows);
        EXPECT_EQ(b->dw_work->rowCount(), c.rows);
        // The frame's open did not run: no prompt strip for the set-up.
        EXPECT_TRUE(a->idw_prompt.isNull());
        if (c.rows) {
            EXPECT_EQ(a->dw_work->dataObject(), QStringLiteral("d_provfile%1").arg(c.kind));
        }
        TearDown();
        SetUp();
    }
}

} // namespace
