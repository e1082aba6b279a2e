#pragma once
// Test pages of the data-entry framework: section pages built as the program
// builds them (a w_datawindow_prompt with a data-entry DataWindow set up from
// the dictionary of a year) over a copy of a seeded work database whose
// dictionary rows get their page attributes here.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/dataentry/w_datawindow_base.h"
#include "pubqeld/services/systemerror.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace entrytest {

inline dw::Definition definition(const char *name)
{
    return seeded::definitionFile(
        QStringLiteral(TESSALY_SOURCE_DIR "/tests/pubqeld/dataentry/data/%1.json").arg(QLatin1String(name)));
}

// A section page: the ancestor's open (unless replaced), then the DataObject,
// the year binding, the set-up from the dictionary and the retrieve.
template <class DW>
class Page : public w_datawindow_prompt
{
public:
    struct Config
    {
        const char *object;
        QStringList tables;
        QVariantList arguments;
        bool extendOpen = true;
    };
    explicit Page(Config config) : m_config(std::move(config))
    {
        dw_work = new DW(this);
        dw_work->setObjectName(QStringLiteral("dw_work"));
        dw_work->setGeometry(8, 8, 748, 560);
    }
    DW *dw_work;

protected:
    void onOpen() override
    {
        if (m_config.extendOpen)
            w_datawindow_prompt::onOpen();
        dw_work->dataStore()->setDefinition(definition(m_config.object));
        uf_binddwtoyear(dw_work, m_config.tables, gs_year, gtr_work);
        dw_work->of_initcolumns(this);
        dw_work->retrieve(m_config.arguments);
    }

private:
    Config m_config;
};

using BasePage = Page<uo_datawindow_base>;
using TablePage = Page<uo_datawindow_table>;

class EntryTest : public seeded::YearTest
{
protected:
    void completeYear() override { completeDictionary(); }
    void TearDown() override
    {
        delete page;
        delete tablePage;
        seeded::YearTest::TearDown();
    }

    // Page attributes of one dictionary row (the year's copy, or the base
    // table for the grids of uo_datawindow_table).
    void attributes(const char *table, const char *column, const QList<QPair<QString, QVariant>> &values,
                    bool baseTable = false)
    {
        QStringList sets;
        QVariantList params;
        for (const auto &v : values) {
            sets << v.first + QStringLiteral(" = ?");
            params << v.second;
        }
        params << QString::fromLatin1(table) << QString::fromLatin1(column);
        const QString sql = QStringLiteral("UPDATE TB_LL_COLLIST%1 SET %2 WHERE BL_TNAME = ? AND LL_CNAME = ?")
                                .arg(baseTable ? QString() : gs_year, sets.join(QStringLiteral(", ")));
        ASSERT_EQ(work->execute(sql, params), 0) << work->SQLErrText.toStdString();
        ASSERT_EQ(work->SQLNRows, 1) << table << "." << column;
    }

    // The dictionary as the base-information page and the two grids need it:
    // orders numbered 1, 2, 3... as the delivered dictionary numbers them (the
    // Enter key steps over a missing order within as many passes as there are
    // columns); 9 is left out on purpose.
    void completeDictionary()
    {
        const auto s = [](const char *t) { return QString::fromUtf8(t); };
        using A = QList<QPair<QString, QVariant>>;
        const char *T = "T_XM_BASEINFO";
        attributes(T, "XM_ID", A{{s("LL_TABORDER"), s("0")}, {s("LL_ONLYREAD"), s("Y")}});
        attributes(T, "XM_NAME",
                   A{{s("LL_TABORDER"), s("1")},
                     {s("LL_ARROWORDER"), s("1")},
                     {s("LL_NULLVAILD"), s("Y")},
                     {s("LL_INQUEVAILD"), s("Y")},
                     {s("LL_PROMPT"), s("按鉴定证书填写项目的全称")}});
        attributes(T, "XM_ENAME",
                   A{{s("LL_TABORDER"), s("2")}, {s("LL_ARROWORDER"), s("2")}, {s("LL_PROMPT"), QVariant()}});
        attributes(T, "BM_DEPTCODE",
                   A{{s("LL_TABORDER"), s("3")},
                     {s("LL_ARROWORDER"), s("3")},
                     {s("LL_NULLVAILD"), s("Y")},
                     {s("LL_PROMPT"), s("选择推荐单位")}});
        attributes(T, "XK_MAJORCODE1", A{{s("LL_TABORDER"), s("4")}, {s("LL_ARROWORDER"), s("4")}});
        attributes(T, "XM_RECOMSPEC",
                   A{{s("LL_TABORDER"), s("5")},
                     {s("LL_ARROWORDER"), s("5")},
                     {s("LL_ISNAME"), s("Y")},
                     {s("LL_NOSPACE"), s("Y")}});
        attributes(T, "XM_TOPICWORD",
                   A{{s("LL_TABORDER"), s("6")}, {s("LL_ARROWORDER"), s("6")}, {s("LL_NOSPACE"), s("Y")}});
        attributes(T, "XM_STARTDATE",
                   A{{s("LL_TABORDER"), s("7")}, {s("LL_ARROWORDER"), s("7")}, {s("LL_NULLVAILD"), s("Y")}});
        attributes(T, "XM_SECRTERM",
                   A{{s("LL_TABORDER"), s("8")}, {s("LL_ARROWORDER"), s("8")}, {s("LL_ONLYREAD"), s("Y")}});
        attributes(T, "XM_PNO",
                   A{{s("LL_TABORDER"), s("10")},
                     {s("LL_ARROWORDER"), s("9")},
                     {s("LL_INQUEVAILD"), s("Y")},
                     {s("LL_VALUERANGE"), s("len(gettext()) <= 4")}});

        const char *F = "T_RY_FINISHMAN";
        attributes(F, "XM_ID", A{{s("LL_TABORDER"), s("0")}});
        attributes(F, "RY_NO", A{{s("LL_TABORDER"), s("0")}, {s("LL_ONLYREAD"), s("Y")}});
        attributes(F, "RY_NAME",
                   A{{s("LL_TABORDER"), s("1")},
                     {s("LL_ARROWORDER"), s("1")},
                     {s("LL_NULLVAILD"), s("Y")},
                     {s("LL_ISNAME"), s("Y")}});
        attributes(F, "RY_ID",
                   A{{s("LL_TABORDER"), s("2")},
                     {s("LL_ARROWORDER"), s("2")},
                     {s("LL_INQUEVAILD"), s("Y")},
                     {s("LL_NOSPACE"), s("Y")}});
        attributes(F, "XB_SEXCODE", A{{s("LL_TABORDER"), s("3")}, {s("LL_ARROWORDER"), s("3")}});

        // The grid of uo_datawindow_table reads the base dictionary; its
        // year copy says something else, which must not apply. The delivered
        // dictionary makes the number read-only; these pages type it.
        const char *G = "T_SJ_GETAWARD";
        for (bool base : {true, false}) {
            attributes(G, "XM_ID", A{{s("LL_TABORDER"), s("0")}}, base);
            attributes(G, "SJ_ID",
                       A{{s("LL_TABORDER"), base ? s("1") : s("0")},
                         {s("LL_ORATYPE"), s("FLOAT")},
                         {s("LL_NULLVAILD"), s("Y")},
                         {s("LL_ONLYREAD"), s("N")}},
                       base);
            attributes(G, "SJ_XMNAME",
                       A{{s("LL_TABORDER"), s("2")},
                         {s("LL_ORATYPE"), s("VARCHAR2")},
                         {s("LL_NULLVAILD"), base ? s("Y") : s("N")}},
                       base);
            attributes(G, "SJ_DATE", A{{s("LL_TABORDER"), s("3")}, {s("LL_PROMPT"), s("获奖的年月")}}, base);
            attributes(G, "SJ_GRADE", A{{s("LL_TABORDER"), s("4")}, {s("LL_INQUEVAILD"), s("Y")}}, base);
        }
    }

    void addProject(const QString &id, const QString &name, const QVariant &pno = {}, const QVariant &startDate = {})
    {
        ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME, XM_PNO, XM_STARTDATE,"
                                               " BM_DEPTCODE) VALUES (?, ?, ?, ?, '11')"),
                                {id, name, pno, startDate}),
                  0)
            << work->SQLErrText.toStdString();
    }

    // Opens a page, shows it and waits until it is the active window.
    template <class P>
    P *show(P *p)
    {
        p->openWindow();
        p->show();
        p->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p));
        return p;
    }

    BasePage *openBaseInfo()
    {
        page = show(new BasePage({"d_entry_baseinfo", {QStringLiteral("T_XM_BASEINFO")}, {}}));
        return static_cast<BasePage *>(page.data());
    }

    static QWidget *focus() { return QApplication::focusWidget(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *w = focus();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
    }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }
    QString logText() const { return TestEnvironment::readText(errorlog::logPath()); }

    QPointer<w_datawindow_prompt> page;
    QPointer<w_datawindow_prompt> tablePage;
};

} // namespace entrytest
