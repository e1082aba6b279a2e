// The base-information page: the placeholder row of a year without projects,
// is_xmid after every retrieve, the headings and objects per kind, the order
// of the projects.

#include "sectiontest.h"
#include "support/kindname.h"

#include "platform/datawindow/datastore.h"
#include "zorvan/sections/w_baseinfo.h"

#include <QLabel>

using namespace sectiontest;

namespace {

class BaseInfo : public SectionTest, public ::testing::WithParamInterface<int>
{};

TEST_P(BaseInfo, PlaceholderThenFirstProjectCurrent)
{
    const int kind = GetParam();
    start(kind);
    tree->setXmid(QStringLiteral("earlier"));
    auto *page = open<w_baseinfo>("w_baseinfo");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_work->dataObject(), QStringLiteral("d_baseinfo%1").arg(kind));
    // No project: one new row without id, and is_xmid left as it was.
    ASSERT_EQ(page->dw_work->rowCount(), 1);
    EXPECT_TRUE(page->dw_work->getItemString(1, QStringLiteral("xm_id")).isNull());
    EXPECT_TRUE(page->dw_work->getItemString(1, QStringLiteral("xm_guid")).isNull());
    EXPECT_EQ(tree->xmid(), QStringLiteral("earlier"));

    // Projects sort by number, then id; the first becomes current on every
    // retrieve, whatever was current before.
    addProject(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("002"));
    addProject(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("003"));
    addProject(QStringLiteral("C"), QStringLiteral("丙"), QStringLiteral("001"));
    EXPECT_EQ(page->dw_work->retrieve(), 3);
    EXPECT_EQ(tree->xmid(), QStringLiteral("C"));
    EXPECT_EQ(page->dw_work->getItemString(2, QStringLiteral("xm_id")), QStringLiteral("B"));
    page->dw_work->scrollToRow(3);
    tree->setXmid(QStringLiteral("A"));
    page->dw_work->retrieve();
    EXPECT_EQ(tree->xmid(), QStringLiteral("C"));
}

TEST_P(BaseInfo, HeadingOfTheKind)
{
    const int kind = GetParam();
    start(kind);
    tree->setXmid(QString(QLatin1String("")));
    auto *page = open<w_baseinfo>("w_baseinfo");
    const QString heading = kind == 1   ? QStringLiteral("一、被推荐人基本情况")
                            : kind == 5 ? QStringLiteral("一、被推荐人或组织基本情况")
                                        : QStringLiteral("一、项目基本情况");
    EXPECT_EQ(page->st_xm1->text(), heading);
    // The frame's open ran: the standard place and the prompt strip.
    EXPECT_EQ(page->idw_prompt.data(), page->dw_prompt);
}

// The page shows one project: the next project's row lies below the body,
// however far the current one's fields reach.
TEST_P(BaseInfo, ShowsOneProjectAtATime)
{
    const int kind = GetParam();
    start(kind);
    addProject(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("001"));
    addProject(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("002"));
    auto *page = open<w_baseinfo>("w_baseinfo");
    ASSERT_EQ(page->dw_work->rowCount(), 2);
    page->show();
    QCoreApplication::processEvents();
    const QRect body = page->dw_work->viewport()->rect();
    for (int c = 1; c <= page->dw_work->dataStore()->columnCount(); ++c) {
        const QRect second = page->dw_work->cellRect(2, c);
        if (second.isValid()) {
            EXPECT_FALSE(body.intersects(second)) << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BaseInfo, ::testing::Values(1, 2, 3, 4, 5, 6), testsupport::KindName());

// Kind 6's object carries the text objects the list pages fill.
TEST_F(SectionTest, KindSixCarriesTheSummaryTexts)
{
    start(6);
    tree->setXmid(QString(QLatin1String("")));
    auto *page = open<w_baseinfo>("w_baseinfo");
    for (const char *t :
         {"t_ryname", "t_unittel", "t_hometel", "t_mpno", "t_postaddr", "t_emailbox", "t_rys", "t_fax", "t_dws"}) {
        EXPECT_EQ(page->dw_work->describe(QString::fromLatin1(t) + QStringLiteral(".type")), QStringLiteral("text"))
            << t;
        page->dw_work->dataStore()->setProperty(QString::fromLatin1(t), QStringLiteral("text"), QStringLiteral("x"));
        EXPECT_EQ(page->dw_work->describe(QString::fromLatin1(t) + QStringLiteral(".text")), QStringLiteral("x"));
    }
}

} // namespace
