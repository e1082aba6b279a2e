// The column record and its normalisation, the set-up of both data-entry
// DataWindows from the dictionary, and the section-page ancestors.

#include "entrypage.h"

#include "platform/core/units.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/w_helptree_base.h"

#include <QFrame>

using namespace entrytest;

namespace {

class Setup : public EntryTest
{};

QString prop(dw::DataWindow *dw, const QString &path)
{
    return dw->describe(path);
}

} // namespace

TEST(ColumnRecord, NormalisationGivesDefaultsTrimsAndUpperCasesAsEachFieldSays)
{
    uo_datawindow_base dw;
    stru_column &r = dw.istr_column.store(1);
    EXPECT_TRUE(dw.istr_column[1].helpsle.isNull());
    // A fresh record is empty, not null, and stays so: no default applies to
    // an empty text.
    dw.of_normalizecolumn(1);
    EXPECT_FALSE(r.taborder.isNull());
    EXPECT_EQ(r.taborder, QString());
    EXPECT_EQ(r.nullvaild, QString());

    stru_column &f = dw.istr_column.store(2);
    f.cname = QStringLiteral(" xm_name ");
    f.ccname = QString();
    f.colname = QStringLiteral(" Xm_Name ");
    f.oratype = QStringLiteral(" date ");
    f.adptype = QString();
    f.width = QString();
    f.dec = QString();
    f.ispkey = QString();
    f.fktable = QStringLiteral(" t_xk_majorcode ");
    f.initvalue = QStringLiteral(" x ");
    f.valuerange = QStringLiteral("   ");
    f.arroworder = QString();
    f.taborder = QStringLiteral("2 ");
    f.nullvaild = QStringLiteral("y");
    f.inquevaild = QString();
    f.onlyread = QStringLiteral(" Y");
    f.prompt = QStringLiteral("\tTab stays ");
    f.dpcname = QString();
    f.isname = QString();
    f.nospace = QStringLiteral("Y");
    dw.of_normalizecolumn(2);
    const stru_column expected = f;
    EXPECT_EQ(f.cname, QStringLiteral("XM_NAME"));
    EXPECT_TRUE(f.ccname.isNull()); // null names stay null
    EXPECT_EQ(f.colname, QStringLiteral("XM_NAME"));
    EXPECT_EQ(f.oratype, QStringLiteral(" date ")); // types are left as fetched
    EXPECT_TRUE(f.adptype.isNull());
    EXPECT_EQ(f.width, QStringLiteral("1"));
    EXPECT_EQ(f.dec, QStringLiteral("0"));
    EXPECT_EQ(f.ispkey, QStringLiteral("N"));
    EXPECT_EQ(f.fktable, QStringLiteral("T_XK_MAJORCODE"));
    EXPECT_EQ(f.initvalue, QStringLiteral("x"));
    EXPECT_EQ(f.valuerange, QString());
    EXPECT_EQ(f.arroworder, QStringLiteral("0"));
    EXPECT_EQ(f.taborder, QStringLiteral("2"));
    EXPECT_EQ(f.nullvaild, QStringLiteral("y")); // flags are neither trimmed nor upper-cased
    EXPECT_EQ(f.inquevaild, QStringLiteral("N"));
    EXPECT_EQ(f.onlyread, QStringLiteral(" Y"));
    EXPECT_EQ(f.prompt, QStringLiteral("\tTab stays"));
    EXPECT_EQ(f.dpcname, QString());
    EXPECT_FALSE(f.dpcname.isNull());
    EXPECT_EQ(f.isname, QStringLiteral("N"));
    EXPECT_EQ(f.nospace, QStringLiteral("Y"));
    // A second run changes nothing.
    dw.of_normalizecolumn(2);
    EXPECT_EQ(f.prompt, expected.prompt);
    EXPECT_EQ(f.fktable, expected.fktable);
    EXPECT_EQ(f.taborder, expected.taborder);

    // A record that does not exist is the runtime's array-bounds error.
    try {
        dw.of_normalizecolumn(3);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::ArrayBoundsExceeded));
    }
}

TEST_F(Setup, BaseVariantTakesItsSettingsFromTheYearsDictionary)
{
    BasePage *p = openBaseInfo();
    uo_datawindow_base *dw = p->dw_work;
    EXPECT_EQ(dw->iw_host, p);
    EXPECT_EQ(dw->idw_prompt, p->dw_prompt);
    ASSERT_EQ(dw->ii_colcount, 10);
    ASSERT_EQ(dw->istr_column.size(), 10);

    const stru_column &name = dw->istr_column[2];
    EXPECT_EQ(name.colname, QStringLiteral("XM_NAME"));
    EXPECT_EQ(name.cname, QStringLiteral("XM_NAME"));
    EXPECT_EQ(name.dpcname, QStringLiteral("项目名称"));
    EXPECT_EQ(name.taborder, QStringLiteral("1"));
    EXPECT_EQ(name.nullvaild, QStringLiteral("Y"));
    EXPECT_EQ(name.oratype, QStringLiteral("varchar"));

    // Tab sequence: the dictionary's order; 0 for read-only and coded columns.
    const struct
    {
        const char *column;
        const char *tab;
    } tabs[] = {
        {"xm_id", "0"},         {"xm_name", "1"},      {"xm_ename", "2"},    {"bm_deptcode", "0"},
        {"xk_majorcode1", "0"}, {"xm_startdate", "7"}, {"xm_secrterm", "0"}, {"xm_pno", "10"},
    };
    for (const auto &t : tabs)
        EXPECT_EQ(prop(dw, QString::fromLatin1(t.column) + QStringLiteral(".TabSequence")), QLatin1String(t.tab))
            << t.column;

    // Required columns are coloured; a date column gets the month format, the
    // edit settings and the date message; the value range is the rule.
    EXPECT_EQ(prop(dw, QStringLiteral("xm_name.Background.Color")), QStringLiteral("16771016"));
    EXPECT_EQ(prop(dw, QStringLiteral("xm_startdate.Background.Color")), QStringLiteral("16771016"));
    EXPECT_NE(prop(dw, QStringLiteral("xm_ename.Background.Color")), QStringLiteral("16771016"));
    for (const char *p : {"Format", "Edit.Format", "EditMask.Mask"})
        EXPECT_EQ(prop(dw, QStringLiteral("xm_startdate.") + QLatin1String(p)), QStringLiteral("yyyy.mm")) << p;
    EXPECT_EQ(prop(dw, QStringLiteral("xm_startdate.ValidationMsg")),
              QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)"));
    EXPECT_EQ(prop(dw, QStringLiteral("xm_startdate.Edit.NilIsNull")).toLower(), QStringLiteral("yes"));
    EXPECT_EQ(prop(dw, QStringLiteral("xm_pno.Validation")), QStringLiteral("len(gettext()) <= 4"));

    // Coded columns carry a helper named after the column, over the column,
    // coloured when required; other columns have none.
    uo_helpsle_base *dept = p->findChild<uo_helpsle_base *>(QStringLiteral("sel_bm_deptcode"));
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(dw->istr_column[4].helpsle, dept);
    EXPECT_EQ(dept->ii_column, 4);
    EXPECT_EQ(dept->BackColor(), 16771016L);
    EXPECT_FALSE(dept->DisplayOnly());
    EXPECT_TRUE(dept->isVisible());
    // Over the cell, centred on it when the edit needs more height.
    const QRect cell = dw->cellRect(0, 4);
    const QPoint onPage = dw->viewport()->mapTo(p, cell.topLeft());
    EXPECT_EQ(dept->geometry().left(), onPage.x());
    EXPECT_EQ(dept->width(), cell.width());
    EXPECT_LE(std::abs(dept->geometry().center().y() - (onPage.y() + cell.height() / 2)), 1);
    EXPECT_NE(p->findChild<uo_helpsle_base *>(QStringLiteral("sel_xk_majorcode1")), nullptr);
    for (int i : {1, 2, 3, 6, 7, 8, 9, 10})
        EXPECT_TRUE(dw->istr_column[i].helpsle.isNull()) << i;

    // The helper texts follow the retrieved row: the code's description.
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    ASSERT_EQ(dw->retrieve(), 1);
    EXPECT_EQ(dept->Text(), QStringLiteral("北京市科学技术委员会"));
}

TEST_F(Setup, GridVariantReadsTheBaseDictionaryAndSetsTheReducedSettings)
{
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *dw = static_cast<TablePage *>(tablePage.data())->dw_work;
    ASSERT_EQ(dw->ii_colcount, 5);
    // The base table says 1 where the year's copy says 0.
    EXPECT_EQ(dw->istr_column[2].taborder, QStringLiteral("1"));
    EXPECT_EQ(prop(dw, QStringLiteral("sj_id.TabSequence")), QStringLiteral("1"));
    EXPECT_EQ(dw->istr_column[3].nullvaild, QStringLiteral("Y"));
    // No colour, no date message, no nil-is-null; the month format applies.
    EXPECT_NE(prop(dw, QStringLiteral("sj_xmname.Background.Color")), QStringLiteral("16771016"));
    EXPECT_EQ(prop(dw, QStringLiteral("sj_date.Format")), QStringLiteral("yyyy.mm"));
    EXPECT_NE(prop(dw, QStringLiteral("sj_date.ValidationMsg")),
              QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)"));
    EXPECT_NE(prop(dw, QStringLiteral("sj_xmname.Edit.NilIsNull")).toLower(), QStringLiteral("yes"));
    for (int i = 1; i <= dw->ii_colcount; ++i)
        EXPECT_TRUE(dw->istr_column[i].helpsle.isNull());
    EXPECT_TRUE(tablePage->findChildren<uo_helpsle_base *>().isEmpty());
}

TEST_F(Setup, AColumnWithoutDictionaryRowIsSetUpFromEmptyTextsAndANullHostIsARuntimeError)
{
    // The year's dictionary loses the row of one column.
    ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM TB_LL_COLLIST2005 WHERE LL_CNAME = 'XM_ENAME'")), 0);
    BasePage *p = openBaseInfo();
    const stru_column &r = p->dw_work->istr_column[3];
    EXPECT_EQ(r.colname, QStringLiteral("XM_ENAME"));
    EXPECT_EQ(r.taborder, QString());
    EXPECT_FALSE(r.taborder.isNull());
    EXPECT_EQ(r.dpcname, QString());
    EXPECT_TRUE(r.helpsle.isNull());

    // A null host: the null-object error reaches the system-error handler.
    uo_datawindow_base dw;
    EXPECT_FALSE(runtime::guarded([&] { dw.of_initcolumns(nullptr); }));
    EXPECT_EQ(error.Number, int(RuntimeErrorCode::NullObjectReference));
    EXPECT_EQ(dw.ii_colcount, 0);
}

TEST_F(Setup, PageAncestorPlacesThePageAndGivesItsStripOneEmptyRow)
{
    BasePage *p = openBaseInfo();
    EXPECT_EQ(p->idw_prompt, p->dw_prompt);
    EXPECT_EQ(p->dw_prompt->rowCount(), 1);
    // The page's DataWindow takes the focus on its first editable column
    // (xm_id is out of the tab order), whose prompt fills the one row.
    EXPECT_EQ(p->dw_work->getColumnName(), QStringLiteral("xm_name"));
    EXPECT_EQ(p->dw_prompt->getItemString(1, QStringLiteral("prompt")),
              QStringLiteral("【项目名称】按鉴定证书填写项目的全称"));
    EXPECT_EQ(p->pos(), QPoint(units::xToPixels(1143), units::yToPixels(324)));
    EXPECT_EQ(p->size(), QSize(units::xToPixels(3493), units::yToPixels(2608)));
    // The controls: the strip and the two lines, then the page's own.
    QStringList names;
    for (QObject *o : p->children())
        if (o->isWidgetType() && !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("sel_")))
            names << o->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("dw_prompt"), QStringLiteral("ln_1"), QStringLiteral("ln_2"),
                                  QStringLiteral("dw_work")}));

    // A page whose open replaces the ancestor's has no strip reference: its
    // DataWindow shows no prompts, and the strip keeps its one empty row.
    tablePage = show(new BasePage({"d_entry_baseinfo", {QStringLiteral("T_XM_BASEINFO")}, {}, false}));
    auto *other = static_cast<BasePage *>(tablePage.data());
    EXPECT_TRUE(other->idw_prompt.isNull());
    EXPECT_TRUE(other->dw_work->idw_prompt.isNull());
    EXPECT_EQ(other->dw_prompt->rowCount(), 1);
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    other->dw_work->retrieve();
    other->dw_work->setFocusToControl();
    other->dw_work->setColumn(QStringLiteral("xm_name"));
    EXPECT_TRUE(other->dw_prompt->getItemString(1, QStringLiteral("prompt")).isEmpty());
    // Two pages, two strips.
    EXPECT_NE(other->dw_prompt, p->dw_prompt);
}

TEST_F(Setup, TopAncestorsOpenOpensTheCodeHelpPopupOnce)
{
    QPointer<w_datawindow_base> w = new w_datawindow_base;
    w->openWindow();
    w_helptree_base *popup = w_helptree_base::of_instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(w->idw_prompt.isNull());
    QPointer<w_datawindow_base> second = new w_datawindow_base;
    second->openWindow();
    EXPECT_EQ(w_helptree_base::of_instance(), popup);
    delete w;
    delete second;
    delete popup;
}
