// The summaries of the lists in the base information: the texts of kind 6's
// finishers and units, and the experts' names in xm_recomspec under kind 2.

#include "listfixture.h"

#include "platform/core/gbk.h"
#include "platform/datawindow/datastore.h"
#include "pubqeld/services/messageroute.h"

using namespace listtest;

namespace {

class Summaries : public ListTest
{
protected:
    // The text property of a named object in the base-info page's data store, where the summaries
    // are written.
    QString text(const char *object) const
    {
        return baseInfo()->dataStore()->property(QLatin1String(object), QStringLiteral("text"));
    }
    // The status of xm_recomspec in base-info's current row and primary buffer. It shows whether
    // filling the summary marked the item changed.
    dw::RowStatus recomStatus() const
    {
        dw::DataWindow *base = baseInfo();
        dw::DataStore *s = base->dataStore();
        return s->getItemStatus(base->getRow(), s->columnIndex(QStringLiteral("xm_recomspec")), dw::Buffer::Primary);
    }
};

} // namespace

// The texts come from the first finisher. A NULL column gives an empty text. The address is
// trimmed and followed by one blank, so a project without finishers shows a single blank. In the
// joined names, the man with a NULL name is left out.
TEST_F(Summaries, CollectiveAwardTexts)
{
    start(6);
    fullProject(QStringLiteral("P1"));
    sql(QStringLiteral(
        "INSERT INTO T_RY_FINISHMAN%Y (XM_ID, RY_NO, RY_NAME, RY_UNITTEL, RY_HOMETEL, RY_MPNO, RY_POSTADDR,"
        " RY_POSTCODE, RY_EMAILBOX) VALUES ('P1', 1, '张三丰', NULL, '010-1', '139', '  北京市  ', NULL, 'a@b.cn')"));
    addMan(QStringLiteral("P1"), 2, QVariant());
    addMan(QStringLiteral("P1"), 3, QStringLiteral("李四光"));
    sql(QStringLiteral(
        "INSERT INTO T_DW_FINISHUNIT%Y (XM_ID, DW_NO, DW_NAME, DW_FAX) VALUES ('P1', 1, '甲所', '010-9')"));
    addUnit(QStringLiteral("P1"), 2, QStringLiteral("乙厂"));
    fullProject(QStringLiteral("P2"), QStringLiteral("2"));
    openMain();
    // A fatal failure inside openMain only returns from that helper, so the test has to check for
    // it here.
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(text("t_ryname"), QStringLiteral("张三丰"));
    EXPECT_EQ(text("t_unittel"), QStringLiteral(""));
    EXPECT_EQ(text("t_hometel"), QStringLiteral("010-1"));
    EXPECT_EQ(text("t_mpno"), QStringLiteral("139"));
    EXPECT_EQ(text("t_postaddr"), QStringLiteral("北京市 "));
    EXPECT_EQ(text("t_emailbox"), QStringLiteral("a@b.cn"));
    EXPECT_EQ(text("t_rys"), QStringLiteral("张三丰,李四光"));
    EXPECT_EQ(text("t_fax"), QStringLiteral("010-9"));
    EXPECT_EQ(text("t_dws"), QStringLiteral("甲所,乙厂"));

    // A project without finishers or units: the blank first rows give one
    // blank for the address and empty names.
    tree()->of_openxm(QStringLiteral("P2"));
    EXPECT_EQ(text("t_ryname"), QStringLiteral(""));
    EXPECT_EQ(text("t_postaddr"), QStringLiteral(" "));
    EXPECT_EQ(text("t_rys"), QStringLiteral(""));
    EXPECT_EQ(text("t_fax"), QStringLiteral(""));
    EXPECT_EQ(text("t_dws"), QStringLiteral(""));

    // The check button writes them again; adding does not.
    men()->dw_work->setItem(1, "ry_name", QStringLiteral("王五郎"));
    men()->cb_add_clicked();
    EXPECT_EQ(text("t_rys"), QStringLiteral(""));
    men()->dw_work->setItem(2, "ry_name", QStringLiteral("赵六娘"));
    ui::script::clear();
    men()->cb_save_clicked();
    // The save must show no message box.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(text("t_ryname"), QStringLiteral("王五郎"));
    EXPECT_EQ(text("t_rys"), QStringLiteral("王五郎,赵六娘"));
}

// Under kind 4, neither opening nor saving shows a message box.
TEST_F(Summaries, OtherKindsWriteNoTexts)
{
    start(4);
    fullProject(QStringLiteral("P1"));
    addMan(QStringLiteral("P1"), 1, QStringLiteral("张三丰"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    men()->cb_save_clicked();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

// Opening P1 joins the experts' names into xm_recomspec and marks the item DataModified, and
// of_savexm stores the joined text.
TEST_F(Summaries, ExpertsNamesFillRecomspecOnlyWhenTheyDiffer)
{
    start(2);
    fullProject(QStringLiteral("P1"));
    addExpert(QStringLiteral("P1"), 1, QStringLiteral("王教授"));
    addExpert(QStringLiteral("P1"), 2, QStringLiteral("李院士"));
    fullProject(QStringLiteral("P2"), QStringLiteral("2"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    dw::DataWindow *base = baseInfo();
    // Makes sure the current row is P1, so the checks that follow read the right project.
    ASSERT_EQ(base->getItemString(base->getRow(), "xm_id"), QStringLiteral("P1"));
    EXPECT_EQ(base->getItemString(base->getRow(), "xm_recomspec"), QStringLiteral("王教授,李院士"));
    EXPECT_EQ(recomStatus(), dw::RowStatus::DataModified);
    ASSERT_TRUE(tree()->of_savexm()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM T_XM_BASEINFO%Y WHERE XM_ID = 'P1' AND XM_RECOMSPEC = '王教授,李院士'")),
              1);

    // Opened again, nothing is marked changed; nor for a project without
    // experts, whose null equals the empty text.
    tree()->of_openxm(QStringLiteral("P1"));
    EXPECT_EQ(recomStatus(), dw::RowStatus::NotModified);
    tree()->of_openxm(QStringLiteral("P2"));
    EXPECT_EQ(base->getItemString(base->getRow(), "xm_id"), QStringLiteral("P2"));
    EXPECT_EQ(recomStatus(), dw::RowStatus::NotModified);
}

TEST_F(Summaries, TooManyExpertNamesAreRefused)
{
    start(2);
    fullProject(QStringLiteral("P1"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    dw::DataWindow *dw = experts()->dw_work;
    // Four names of 8 characters: 4 * 16 bytes and three commas, 67 bytes.
    for (int i = 1; i <= 4; ++i) {
        if (i > 1)
            experts()->cb_add_clicked();
        // Each name has 8 characters, and the last one changes with i, so no two names are alike.
        dw->setItem(i, "zj_name", QStringLiteral("欧阳专家第%1号人").arg(QChar(u'一' + i)));
    }
    ui::script::clear();
    // The 67-byte total is over 60, so the save is refused with one box under the usual message
    // title, and xm_recomspec stays empty.
    experts()->cb_save_clicked();
    ASSERT_EQ(ui::script::boxes().size(), 1) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui::script::boxes().first().text, QStringLiteral("推荐专家姓名合计不能超过60个字节!"));
    EXPECT_EQ(ui::script::boxes().first().title, uf_getdwmessagetitle());
    dw::DataWindow *base = baseInfo();
    EXPECT_TRUE(base->getItemString(base->getRow(), "xm_recomspec").isEmpty());

    // Three of them fit.
    dw->scrollToRow(4);
    // Row 4 is made current and its name blanked before it is deleted.
    dw->setItem(4, "zj_name", QStringLiteral("   "));
    experts()->cb_delete_clicked();
    ui::script::clear();
    experts()->cb_save_clicked();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    // Three names of 16 bytes each plus two commas: 48 + 2 = 50 bytes, which is within 60.
    EXPECT_EQ(gbk::length(base->getItemString(base->getRow(), "xm_recomspec")), 50);
}

// Opening a project whose stored experts already total 67 bytes keeps the whole joined text.
// of_savexm then fails, shows only the experts' message, and writes no XM_RECOMSPEC.
TEST_F(Summaries, OverlongRecomspecFromStoredExpertsIsNeverCutAndTheSaveRefusesIt)
{
    start(2);
    fullProject(QStringLiteral("P1"));
    for (int i = 1; i <= 4; ++i)
        addExpert(QStringLiteral("P1"), i, QStringLiteral("欧阳专家第%1号人").arg(QChar(u'一' + i)));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    dw::DataWindow *base = baseInfo();
    EXPECT_EQ(gbk::length(base->getItemString(base->getRow(), "xm_recomspec")), 67);
    ui::script::clear();
    EXPECT_FALSE(tree()->of_savexm());
    // Told as the experts' own check tells it, never as a bare data-entry error.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("推荐专家姓名合计不能超过60个字节!")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO%Y WHERE XM_RECOMSPEC IS NOT NULL")), 0);
}
