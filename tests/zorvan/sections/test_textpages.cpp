// The one-row text pages: the brief and the background edit one shared row,
// which the brief's update stores; the brief's check meets only its own text;
// headings per kind; bad input is told with the column named and nothing
// typed is lost.

#include "sectiontest.h"
#include "support/kindname.h"

#include "zorvan/sections/w_economy.h"
#include "zorvan/sections/w_textpages.h"

#include <QLabel>

using namespace sectiontest;

namespace {

class TextPages : public SectionTest, public ::testing::WithParamInterface<int>
{};

TEST_P(TextPages, BriefAndBackgroundAreOneRow)
{
    start(GetParam());
    addProject(QStringLiteral("P"), QStringLiteral("项目"));
    tree->setXmid(QStringLiteral("P"));
    auto *brief = open<w_brief>("w_brief");
    auto *estbkg = open<w_estbkg>("w_estbkg");
    EXPECT_EQ(estbkg->dw_work->rowCount(), 0);
    ASSERT_EQ(brief->dw_work->shareData(estbkg->dw_work), 1);
    ASSERT_EQ(estbkg->dw_work->rowCount(), 1);
    EXPECT_EQ(estbkg->dw_work->getItemString(1, QStringLiteral("xm_id")), QStringLiteral("P"));

    estbkg->dw_work->setItem(1, QStringLiteral("xx_estbkg"), QStringLiteral("背景"));
    brief->dw_work->setItem(1, QStringLiteral("xx_brief"), QStringLiteral("简介"));
    EXPECT_EQ(brief->dw_work->update(), 1);
    ASSERT_EQ(work->commit(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT XX_BRIEF || '/' || XX_ESTBKG FROM T_XX_PARTICULAR%Y WHERE XM_ID = 'P'"))
                  .toString(),
              QStringLiteral("简介/背景"));
}

// The brief's row check stops on the brief alone: the background text of the
// shared row is hidden there and checked on its own page.
TEST_P(TextPages, EachPageChecksItsOwnText)
{
    start(GetParam());
    tree->setXmid(QString(QLatin1String("")));
    auto *brief = open<w_brief>("w_brief");
    auto *estbkg = open<w_estbkg>("w_estbkg");
    brief->dw_work->shareData(estbkg->dw_work);
    EXPECT_EQ(brief->dw_work->of_checkrows(), 1);
    EXPECT_EQ(estbkg->dw_work->of_checkrows(), 1);
    EXPECT_EQ(boxTexts(),
              (QStringList{QStringLiteral("'项目简介''必须填写!"), QStringLiteral("'立项背景''必须填写!")}));
    ui::script::clear();
    brief->dw_work->setItem(1, QStringLiteral("xx_brief"), QStringLiteral("简介"));
    EXPECT_EQ(brief->dw_work->of_checkrows(), 0) << boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_P(TextPages, HeadingsOfTheKind)
{
    const int kind = GetParam();
    start(kind);
    tree->setXmid(QString(QLatin1String("")));
    auto *innovation = open<w_innovation>("w_innovation");
    auto *recomadv = open<w_recomadv>("w_recomadv");
    const char *points[] = {"三、主要发现点", "三、主要技术发明点", "三、主要技术创新点"};
    const char *opinion[] = {"六、推荐单位意见", "七、推荐单位意见", "八、推荐单位意见"};
    EXPECT_EQ(innovation->st_xm2->text(), QString::fromUtf8(points[kind - 2]));
    EXPECT_EQ(recomadv->st_heading->text(), QString::fromUtf8(opinion[kind - 2]));
    EXPECT_EQ(recomadv->dw_work->dataObject(), QStringLiteral("d_recomadv%1").arg(kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TextPages, ::testing::Values(2, 3, 4), testsupport::KindName());

// An over-long text and a number that is none are refused with the column's
// name; what was typed stays in the field to be corrected.
TEST_F(SectionTest, BadInputIsToldAndKept)
{
    start(4);
    tree->setXmid(QString(QLatin1String("")));
    auto *recomadv = open<w_recomadv>("w_recomadv");
    recomadv->show();
    const QString tooLong(1001, QChar(0x4E2D)); // 2002 GBK bytes
    ASSERT_EQ(recomadv->dw_work->setColumn(QStringLiteral("xx_recomadv")), 1);
    recomadv->dw_work->setText(tooLong);
    EXPECT_EQ(recomadv->dw_work->acceptText(), -1);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains(QStringLiteral("推荐单位意见"))) << boxTexts().first().toStdString();
    EXPECT_EQ(recomadv->dw_work->getText(), tooLong);
    EXPECT_TRUE(recomadv->dw_work->getItem(1, QStringLiteral("xx_recomadv")).isNull());

    ui::script::clear();
    auto *economy = open<w_economy>("w_economy");
    economy->show();
    ASSERT_EQ(economy->dw_xmxy->setRow(1), 1);
    ASSERT_EQ(economy->dw_xmxy->setColumn(QStringLiteral("xy_addtax")), 1);
    economy->dw_xmxy->setText(QStringLiteral("十二"));
    EXPECT_EQ(economy->dw_xmxy->acceptText(), -1);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains(QStringLiteral("新增税收"))) << boxTexts().first().toStdString();
    EXPECT_EQ(economy->dw_xmxy->getText(), QStringLiteral("十二"));
}

// Outside kinds 2-4 the two pages keep their layout's headings.
TEST_F(SectionTest, OtherKindsKeepTheLayoutHeadings)
{
    start(1);
    tree->setXmid(QString(QLatin1String("")));
    auto *innovation = open<w_innovation>("w_innovation");
    auto *recomadv = open<w_recomadv>("w_recomadv");
    EXPECT_EQ(innovation->st_xm2->text(), QStringLiteral("三、主要创新点"));
    EXPECT_EQ(recomadv->st_heading->text(), QStringLiteral("推荐单位意见"));
}

} // namespace
