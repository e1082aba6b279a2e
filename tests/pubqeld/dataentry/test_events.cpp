// Events of the data-entry DataWindows: the prompt strip, the placeholder
// date, the month format and the required colour, the code texts of the
// current row, database errors through the message route, and the wheel.

#include "entrypage.h"

#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/uo_helptree.h"
#include "pubqeld/codehelp/w_helptree_base.h"

#include "platform/core/units.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

using namespace entrytest;

namespace {

class Events : public EntryTest
{
protected:
    uo_datawindow_base *dw() { return static_cast<BasePage *>(page.data())->dw_work; }
    QString strip() { return page->dw_prompt->getItemString(1, QStringLiteral("prompt")); }
    void focusColumn(const char *column)
    {
        dw()->setFocusToControl();
        dw()->setColumn(QString::fromLatin1(column));
    }
};

} // namespace

TEST_F(Events, PromptStripFollowsTheFocusedColumn)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"), QStringLiteral("0001"), QStringLiteral("2003-05-01"));
    openBaseInfo();
    focusColumn("xm_name");
    EXPECT_EQ(strip(), QStringLiteral("【项目名称】按鉴定证书填写项目的全称"));

    // A shot of the page with its strip, when asked for.
    const QString shots = qEnvironmentVariable("TESSALY_SHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        page->grab().save(shots + QStringLiteral("/dataentry_page.png"));
    }

    // A column without help text empties the strip.
    focusColumn("xm_ename");
    EXPECT_EQ(strip(), QString());

    // A helper that takes the focus becomes the current column and shows its
    // own prompt. The DataWindow itself taking the keys back names no field:
    // the coded column takes no cursor, and what is typed goes into no cell.
    focusColumn("xm_name");
    uo_helpsle_base *dept = page->findChild<uo_helpsle_base *>(QStringLiteral("sel_bm_deptcode"));
    ASSERT_NE(dept, nullptr);
    dept->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(strip(), QStringLiteral("【推荐单位】选择推荐单位"));
    EXPECT_EQ(dw()->getColumnName(), QStringLiteral("bm_deptcode"));
    page->dw_prompt->setItem(1, QStringLiteral("prompt"), QStringLiteral("别处"));
    dw()->setFocusToControl();
    QCoreApplication::processEvents();
    EXPECT_EQ(strip(), QString());

    // The grid variant's strip, with its base dictionary's prompt.
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    g->insertRow(0);
    g->setFocusToControl();
    g->setColumn(QStringLiteral("sj_date"));
    EXPECT_EQ(tablePage->dw_prompt->getItemString(1, QStringLiteral("prompt")),
              QStringLiteral("【获奖时间】获奖的年月"));
}

TEST_F(Events, PlaceholderYearIsClearedAndDatesUseTheMonthFormatAndRequiredColour)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"), QStringLiteral("0001"), QStringLiteral("1900-01-01"));
    addProject(QStringLiteral("P2"), QStringLiteral("项目乙"), QStringLiteral("0002"), QStringLiteral("1901-01-01"));
    openBaseInfo();
    EXPECT_EQ(dw()->dataStore()->displayText(2, 8), QStringLiteral("1901.01"));
    focusColumn("xm_startdate");
    EXPECT_TRUE(dw()->getItem(1, QStringLiteral("xm_startdate")).isNull());
    EXPECT_EQ(dw()->getText(), QString());
    dw()->setRow(2);
    EXPECT_EQ(dw()->getItemDate(2, QStringLiteral("xm_startdate")), QDate(1901, 1, 1));
    EXPECT_EQ(dw()->getText(), QStringLiteral("1901.01"));

    // A month typed in the month format is taken as its first day.
    dw()->setRow(1);
    QTest::keyClicks(focus(), QStringLiteral("2004.07"));
    EXPECT_EQ(dw()->acceptText(), 1);
    EXPECT_EQ(dw()->getItemDate(1, QStringLiteral("xm_startdate")), QDate(2004, 7, 1));
    // Required columns show the required colour in their cells.
    EXPECT_EQ(focus()->palette().color(QPalette::Base), QColor(200, 231, 255));
    focusColumn("xm_ename");
    EXPECT_NE(focus()->palette().color(QPalette::Base), QColor(200, 231, 255));
}

TEST_F(Events, HelpersShowTheTextsOfTheCurrentRowsCodes)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    addProject(QStringLiteral("P2"), QStringLiteral("项目乙"));
    ASSERT_EQ(work->execute(QStringLiteral("UPDATE T_XM_BASEINFO2005 SET BM_DEPTCODE = ' 12 ' WHERE XM_ID = 'P2'")), 0);
    openBaseInfo();
    uo_helpsle_base *dept = page->findChild<uo_helpsle_base *>(QStringLiteral("sel_bm_deptcode"));
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(dept->Text(), QStringLiteral("北京市科学技术委员会"));
    focusColumn("xm_name");
    dw()->setRow(2);
    EXPECT_EQ(dept->Text(), QStringLiteral("天津市科学技术委员会"));
    // The helper keeps to its column's cell in the current row (centred on
    // it when the edit needs more height than the cell has).
    const QRect cell = dw()->cellRect(0, 4);
    const QPoint onPage = dw()->viewport()->mapTo(page, cell.topLeft());
    EXPECT_EQ(dept->geometry().left(), onPage.x());
    EXPECT_LE(std::abs(dept->geometry().center().y() - (onPage.y() + cell.height() / 2)), 1);
}

// A code field holding the keys while the rows of its page change under it:
// the save puts the project's row in its place, the delete takes it away,
// the rows are read again. The page shows one row at a time, so the field's
// cell leaves the view and the field its keys: it looks its text up against
// a row that is there, or not at all. No error, and no project's code
// changes but the one typed.
TEST_F(Events, ACodeFieldLosesTheKeysWhileTheRowsChange)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    addProject(QStringLiteral("P2"), QStringLiteral("项目乙"));
    ASSERT_EQ(work->execute(QStringLiteral("UPDATE T_XM_BASEINFO2005 SET XK_MAJORCODE1 = '1100000'")), 0);
    struct Road
    {
        const char *what;
        std::function<void(uo_datawindow_base *)> change;
        bool reread = false; // the code typed was not stored
    };
    const QList<Road> roads = {
        {"the current last row moved first",
         [](uo_datawindow_base *d) {
             d->dataStore()->rowsMove(2, 2, dw::Buffer::Primary, d->dataStore(), 1, dw::Buffer::Primary);
         }},
        {"the current last row deleted", [](uo_datawindow_base *d) { d->deleteRow(2); }},
        {"the rows read again", [](uo_datawindow_base *d) { d->retrieve(); }, true},
    };
    for (const char *field : {"sel_bm_deptcode", "sel_xk_majorcode1"}) {
        for (const Road &road : roads) {
            SCOPED_TRACE(std::string(field) + ", " + road.what);
            delete page;
            openBaseInfo();
            dw()->modify(
                QStringLiteral("DataWindow.Detail.Height=%1").arg(units::pixelsToY(dw()->viewport()->height())));
            ASSERT_GT(dw()->scrollToRow(2), 0);
            auto *code = page->findChild<uo_helpsle_base *>(QString::fromLatin1(field));
            ASSERT_NE(code, nullptr);
            ASSERT_TRUE(code->isVisible());
            ui::giveKeys(code);
            QCoreApplication::processEvents();
            ASSERT_EQ(focus(), code);
            const bool dept = code->objectName() == u"sel_bm_deptcode";
            if (dept) {
                // Typed and taken by the save's check.
                code->selectAll();
                QTest::keyClicks(code, QStringLiteral("12"));
                code->modified();
            }
            road.change(dw());
            QCoreApplication::processEvents();
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
            for (int row = 1; row <= dw()->rowCount(); ++row) {
                const QString id = dw()->getItemString(row, QStringLiteral("xm_id")).trimmed();
                EXPECT_EQ(dw()->getItemString(row, QStringLiteral("bm_deptcode")).trimmed(),
                          dept && id == u"P2" && !road.reread ? QStringLiteral("12") : QStringLiteral("11"))
                    << id.toStdString();
                EXPECT_EQ(dw()->getItemString(row, QStringLiteral("xk_majorcode1")).trimmed(),
                          QStringLiteral("1100000"))
                    << id.toStdString();
            }
            ui::script::clear();
        }
    }
}

TEST_F(Events, DatabaseErrorTakesTheMessageRouteOnce)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    ASSERT_EQ(work->commit(), 0);
    openBaseInfo();
    struct Case
    {
        int mode;
        bool detailed;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        ui::script::setEnabled(true);
        error.clear();
        error.Object = QStringLiteral("before");
        gi_errormode = c.mode;
        // A second project with the same key: the INSERT fails.
        const int row = dw()->insertRow(0);
        dw()->setItem(row, QStringLiteral("xm_id"), QStringLiteral("P1"));
        EXPECT_EQ(dw()->update(), -1);
        ASSERT_EQ(ui::script::boxes().size(), 1) << c.mode;
        if (!c.detailed) {
            EXPECT_EQ(error.Number, 4001);
            EXPECT_EQ(error.Text, QStringLiteral("数据填写错误"));
            EXPECT_EQ(error.Object, QString()); // no earlier error's place
            EXPECT_EQ(ui::script::boxes().constFirst().text, QStringLiteral("数据填写错误"));
        } else {
            EXPECT_NE(error.Number, 4001);
            EXPECT_NE(error.Text, QStringLiteral("数据填写错误"));
            EXPECT_FALSE(error.Text.isEmpty());
            EXPECT_EQ(error.Object, QStringLiteral("d_entry_baseinfo"));
            // The database's own text and code, not a runtime error's text
            // for the same number (19 read as "使用ANY数据类型发生转换错误").
            const QString box = ui::script::boxes().constFirst().text;
            EXPECT_TRUE(box.contains(QStringLiteral("constraint"), Qt::CaseInsensitive)) << box.toStdString();
            EXPECT_TRUE(box.contains(QStringLiteral("数据库错误代码：%1").arg(*error.Number))) << box.toStdString();
            EXPECT_FALSE(box.contains(QStringLiteral("使用ANY"))) << box.toStdString();
        }
        dw()->deleteRow(row);
        work->rollback();
    }
}

TEST_F(Events, WheelIsClaimedAndGridCellsAreTrimmedAndSelected)
{
    for (int i = 1; i <= 5; ++i)
        addProject(QStringLiteral("P%1").arg(i), QStringLiteral("项目%1").arg(i));
    openBaseInfo();
    ASSERT_GT(dw()->verticalScrollBar()->maximum(), 0);
    QWheelEvent wheel(QPointF(50, 50), dw()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dw()->viewport(), &wheel);
    EXPECT_EQ(dw()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(message.Number, 522);

    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME, SJ_GRADE)"
                                           " VALUES ('P1', 1, '奖项一', '  一等  ')")),
              0);
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    g->setFocusToControl();
    g->setColumn(QStringLiteral("sj_grade"));
    EXPECT_EQ(g->getText(), QStringLiteral("一等"));
    auto *edit = qobject_cast<QLineEdit *>(focus());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("一等"));
}

TEST_F(Events, AChangeOfColumnHidesTheCodeHelpPopupOnTheBaseVariantOnly)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    openBaseInfo();
    ASSERT_EQ(
        work->execute(QStringLiteral("INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME) VALUES ('P1', 1, 'a')")),
        0);
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    w_helptree_base *popup = w_helptree_base::of_open();
    ASSERT_NE(popup, nullptr);
    auto *tree = new uo_helptree(popup);
    const auto showTree = [&] {
        popup->iuo_curtree = tree;
        tree->setVisible(true);
        popup->setVisible(true);
    };

    // The grid variant leaves the popup alone.
    g->setFocusToControl();
    g->setColumn(QStringLiteral("sj_xmname"));
    showTree();
    g->setColumn(QStringLiteral("sj_date"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->iuo_curtree, tree);

    // The base variant hides the tree and the popup and forgets the tree.
    focusColumn("xm_name");
    showTree();
    dw()->setColumn(QStringLiteral("xm_ename"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(tree->isVisibleTo(popup));
    EXPECT_TRUE(popup->iuo_curtree.isNull());
    delete popup;
}

TEST_F(Events, ACodedColumnWithoutItsHelperIsARoutedErrorOnRowChange)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    addProject(QStringLiteral("P2"), QStringLiteral("项目乙"));
    openBaseInfo();
    uo_helpsle_base *dept = dw()->istr_column[4].helpsle;
    ASSERT_NE(dept, nullptr);
    delete dept;
    EXPECT_TRUE(dw()->istr_column[4].helpsle.isNull());
    error.clear();
    focusColumn("xm_name");
    dw()->setRow(2);
    // The row still changes; the null-object error reached the handler.
    EXPECT_EQ(dw()->getRow(), 2);
    EXPECT_EQ(error.Number, int(RuntimeErrorCode::NullObjectReference));
    EXPECT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("helpsle")));
}
