// The economy page's three-year rule: the grid always stands for the three
// years before the data year, stored years are relabelled in grid order and
// their figures stay, and the relabelled rows are saved without a key error.

#include "sectiontest.h"

#include "zorvan/sections/w_economy.h"

using namespace sectiontest;

namespace {

class Economy : public SectionTest
{
protected:
    void storeYears(const QString &id, const QStringList &years)
    {
        double f = 1;
        for (const QString &y : years)
            sql(QStringLiteral("INSERT INTO T_XY_MILEAGE%Y (XM_ID, XY_YEAR, XY_ADDINTEREST) VALUES (?, ?, ?)"),
                {id, y, f++});
        ASSERT_EQ(work->commit(), 0);
    }
    QStringList years(dw::DataWindow *dw) const
    {
        QStringList out;
        for (int r = 1; r <= dw->rowCount(); ++r)
            out << dw->getItemString(r, QStringLiteral("xy_year"));
        return out;
    }
    QList<double> profits(dw::DataWindow *dw) const
    {
        QList<double> out;
        for (int r = 1; r <= dw->rowCount(); ++r)
            out << dw->getItemNumber(r, QStringLiteral("xy_addinterest")).value_or(-1);
        return out;
    }
};

TEST_F(Economy, ThreeYearsBeforeTheDataYear)
{
    const QStringList expected{QStringLiteral("2003"), QStringLiteral("2004"), QStringLiteral("2005")};
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        start(kind, QStringLiteral("2006"));
        addProject(QStringLiteral("P"), QStringLiteral("项目"));
        tree->setXmid(QString(QLatin1String("")));
        auto *page = open<w_economy>("w_economy");
        EXPECT_EQ(page->dw_xmxy->dataObject(), QStringLiteral("d_xmxy%1").arg(kind));
        EXPECT_EQ(page->dw_work->dataObject(), QStringLiteral("d_economy%1").arg(kind));
        // No project: the rows carry gs_guid.
        ASSERT_EQ(years(page->dw_xmxy), expected);
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(page->dw_xmxy->getItemString(r, QStringLiteral("xm_id")), gs_guid);
        EXPECT_EQ(page->dw_work->getItemString(1, QStringLiteral("xm_id")), gs_guid);
        // The page shows its prompts: the frame's open ran.
        EXPECT_EQ(page->idw_prompt.data(), page->dw_prompt);

        // A project without rows gets three new rows; saved, all three stay.
        tree->setXmid(QStringLiteral("P"));
        page->dw_xmxy->retrieve({QStringLiteral("P")});
        ASSERT_EQ(years(page->dw_xmxy), expected);
        EXPECT_EQ(page->dw_xmxy->update(), 1);
        ASSERT_EQ(work->commit(), 0);
        EXPECT_EQ(count(QStringLiteral("T_XY_MILEAGE"), QStringLiteral("P")), 3);
        TearDown();
        SetUp();
    }
}

// Stored years other than the three: relabelled in the grid's order, figures
// kept, and the save writes them although the new keys meet stored ones.
TEST_F(Economy, RelabelledStoredYearsAreSavedWithoutKeyError)
{
    start(4, QStringLiteral("2006"));
    addProject(QStringLiteral("P"), QStringLiteral("项目"));
    storeYears(QStringLiteral("P"), {QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2004")});
    tree->setXmid(QStringLiteral("P"));
    auto *page = open<w_economy>("w_economy");
    EXPECT_EQ(years(page->dw_xmxy), (QStringList{QStringLiteral("2003"), QStringLiteral("2004"), QStringLiteral("2005")}));
    EXPECT_EQ(profits(page->dw_xmxy), (QList<double>{1, 2, 3}));
    EXPECT_EQ(page->dw_xmxy->update(), 1) << boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(work->commit(), 0);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    page->dw_xmxy->retrieve({QStringLiteral("P")});
    EXPECT_EQ(profits(page->dw_xmxy), (QList<double>{1, 2, 3}));
    EXPECT_EQ(value(QStringLiteral("SELECT XY_ADDINTEREST FROM T_XY_MILEAGE%Y WHERE XM_ID='P' AND XY_YEAR='2005'"))
                  .toDouble(),
              3);
}

// One, two or four stored rows are shown as stored.
TEST_F(Economy, OtherRowCountsStayAsStored)
{
    start(3, QStringLiteral("2006"));
    const QList<QStringList> stored{{QStringLiteral("1999")},
                                    {QStringLiteral("1999"), QStringLiteral("2000")},
                                    {QStringLiteral("1998"), QStringLiteral("1999"), QStringLiteral("2000"),
                                     QStringLiteral("2001")}};
    tree->setXmid(QString(QLatin1String("")));
    auto *page = open<w_economy>("w_economy");
    int n = 0;
    for (const QStringList &s : stored) {
        const QString id = QStringLiteral("P%1").arg(++n);
        addProject(id, id);
        storeYears(id, s);
        tree->setXmid(id);
        page->dw_xmxy->retrieve({id});
        EXPECT_EQ(years(page->dw_xmxy), s);
        EXPECT_EQ(page->dw_xmxy->modifiedCount(), 0);
    }
}

} // namespace
