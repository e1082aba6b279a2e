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
    EXPECT_EQ(years(page->dw_xmxy),
              (QStringList{QStringLiteral("2003"), QStringLiteral("2004"), QStringLiteral("2005")}));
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
    const QList<QStringList> stored{
        {QStringLiteral("1999")},
        {QStringLiteral("1999"), QStringLiteral("2000")},
        {QStringLiteral("1998"), QStringLiteral("1999"), QStringLiteral("2000"), QStringLiteral("2001")}};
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

// A text the database would cut at a NUL, or an amount past the column's
// digits (what the printed form shows), is refused where it is typed or
// pasted, with a box naming the column; nothing of it is stored.
TEST_F(Economy, TypedTextsThatWouldChangeAreRefusedNamingTheColumn)
{
    start(3, QStringLiteral("2006"));
    addProject(QStringLiteral("P"), QStringLiteral("项目"));
    tree->setXmid(QStringLiteral("P"));
    auto *page = open<w_economy>("w_economy");
    dw::DataWindow *dw = page->dw_work;
    ASSERT_EQ(dw->rowCount(), 1);
    const QString tooLarge = QStringLiteral("'项目总投资额'的数值超出范围");
    const QString control = QStringLiteral("'各栏目的计算依据'中含有不能保存的控制字符");
    struct Case
    {
        const char *column;
        QString text;
        QString refusal; // null: taken
    };
    const Case cases[] = {
        {"xx_investgross", QStringLiteral("9999999999999.99"), {}},
        {"xx_investgross", QStringLiteral("-9999999999999.99"), {}},
        {"xx_investgross", QStringLiteral("10000000000000"), tooLarge},
        {"xx_investgross", QStringLiteral("-92233720368547758.08"), tooLarge},
        {"xx_investgross", QStringLiteral("1e20"), tooLarge},
        {"xx_calcbase", QStringLiteral("依据\t一\n二"), {}},
        {"xx_calcbase", QStringLiteral("前") + QChar(u'\0') + QStringLiteral("后"), control},
        {"xx_calcbase", QStringLiteral("响铃\x07"), control},
        {"xx_calcbase", QStringLiteral("\x1b[0m"), control},
        {"xx_calcbase", QStringLiteral("删除\x7f"), control},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString column = QString::fromLatin1(c.column);
        const QVariant before = dw->getItem(1, column);
        ui::script::clear();
        dw->setFocusToControl();
        dw->setColumn(column);
        ASSERT_EQ(dw->setText(c.text), 1);
        const int answer = dw->acceptText();
        const QStringList boxes = boxTexts();
        if (c.refusal.isNull()) {
            EXPECT_EQ(answer, 1);
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(dw->getItemString(1, column), dw->getText());
        } else {
            EXPECT_EQ(answer, -1);
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.constFirst().startsWith(c.refusal)) << boxes.constFirst().toStdString();
            EXPECT_EQ(dw->getItem(1, column), before);
            dw->setText(QString());
            dw->acceptText();
        }
    }
}

} // namespace
