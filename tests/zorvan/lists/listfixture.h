#pragma once
// The list pages on a copy of the seeded work database of one award kind,
// with the year's tables created and gtr_work connected, inside the real main
// window: its section tree builds the kind's chapters and opens every page of
// the kind (the real ones) by class name.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/lists/w_finishman.h"
#include "zorvan/lists/w_finishunit.h"
#include "zorvan/lists/w_specadv.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/navigation/uo_dir_container.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/windows.h"

#include <QApplication>
#include <QPointer>

namespace listtest {

class ListTest : public TessalyTest
{
protected:
    void TearDown() override
    {
        closeMain();
        seeded::closeYear(work);
        TessalyTest::TearDown();
    }

    // The work database of kind with the year's tables; gtr_work; limits.
    void start(int kind)
    {
        seeded::closeYear(work);
        gs_awardtype = QString::number(kind);
        gs_year = QStringLiteral("2005");
        gs_guid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        gi_maxfinishman = 15;
        gi_maxfinishunit = 10;
        gi_errormode = 0;
        gb_editmode = true;
        ASSERT_NO_FATAL_FAILURE(seeded::openYear(*env, kind, work));
        zorvan::registerWindows();
    }

    // The main window with its tree and pages, as the award-and-year window
    // opens it.
    void openMain()
    {
        main = qobject_cast<w_xm_main *>(windows::openByName(QStringLiteral("w_xm_main")));
        ASSERT_NE(main, nullptr);
        // The main window opens outside edit mode; the lists are edited in it.
        main->wf_seteditmode(true);
    }
    void closeMain()
    {
        if (!main)
            return;
        const QStringList pages = main->uo_content->tv_dir ? allPages() : QStringList();
        delete main.data();
        for (const QString &p : pages)
            delete windows::find(p);
        delete windows::find(QStringLiteral("w_loadon"));
        delete windows::find(QStringLiteral("w_guide"));
    }
    static QStringList allPages()
    {
        return {QStringLiteral("w_baseinfo"),  QStringLiteral("w_brief"),      QStringLiteral("w_estbkg"),
                QStringLiteral("w_studycont"), QStringLiteral("w_innovation"), QStringLiteral("w_economy"),
                QStringLiteral("w_award"),     QStringLiteral("w_finishman"),  QStringLiteral("w_finishunit"),
                QStringLiteral("w_recomadv"),  QStringLiteral("w_specadv"),    QStringLiteral("w_provpatent"),
                QStringLiteral("w_provfile"),  QStringLiteral("w_specbook")};
    }

    // Runs a statement on the year's tables ("%Y" stands for the year) and commits.
    void sql(const QString &statement, const QVariantList &params = {})
    {
        QString s = statement;
        s.replace(QStringLiteral("%Y"), gs_year);
        ASSERT_EQ(work->execute(s, params), 0) << s.toStdString() << ": " << work->SQLErrText.toStdString();
        ASSERT_EQ(work->commit(), 0);
    }
    qint64 count(const QString &statement, const QVariantList &params = {})
    {
        QString s = statement;
        s.replace(QStringLiteral("%Y"), gs_year);
        QVariantList into;
        EXPECT_EQ(work->selectInto(s, params, into), 0) << work->SQLErrText.toStdString() << s.toStdString();
        return into.value(0).toLongLong();
    }
    void addProject(const QString &id, const QString &name, const QString &pno)
    {
        sql(QStringLiteral("INSERT INTO T_XM_BASEINFO%Y (XM_ID, XM_GUID, XM_NAME, XM_PNO, JZ_AWARDSORTCODE) VALUES (?, "
                           "?, ?, ?, ?)"),
            {id, id, name, pno, gs_awardtype});
    }

    // The rows the form needs besides the lists, so that the project check passes.
    void fullProject(const QString &id, const QString &pno = QStringLiteral("1"))
    {
        addProject(id, QStringLiteral("项目") + id, pno);
        if (gs_awardtype == u"2" || gs_awardtype == u"3" || gs_awardtype == u"4") {
            sql(QStringLiteral("INSERT INTO T_XX_PARTICULAR%Y (XM_ID, XX_BRIEF, XX_ESTBKG) VALUES (?, '简介', '背景')"),
                {id});
            sql(QStringLiteral("INSERT INTO T_YY_APPLICATION%Y (XM_ID, XX_INVENT) VALUES (?, '创新点')"), {id});
        }
    }
    // A row of a list table: "T_RY_FINISHMAN", number column, name column.
    void addRow(const char *table, const char *numberColumn, const char *nameColumn, const QString &id, int number,
                const QVariant &name)
    {
        sql(QStringLiteral("INSERT INTO %1%Y (XM_ID, %2, %3) VALUES (?, ?, ?)")
                .arg(QLatin1String(table), QLatin1String(numberColumn), QLatin1String(nameColumn)),
            {id, number, name});
    }
    void addMan(const QString &id, int number, const QVariant &name)
    {
        addRow("T_RY_FINISHMAN", "RY_NO", "RY_NAME", id, number, name);
    }
    void addUnit(const QString &id, int number, const QVariant &name)
    {
        addRow("T_DW_FINISHUNIT", "DW_NO", "DW_NAME", id, number, name);
    }
    void addExpert(const QString &id, int number, const QVariant &name)
    {
        addRow("T_YJ_SPECADV", "ZJ_NO", "ZJ_NAME", id, number, name);
    }
    // The numbers of a list in row order.
    static QList<int> numbersOf(dw::DataWindow *dw, const char *column)
    {
        QList<int> out;
        for (int row = 1; row <= dw->rowCount(); ++row)
            out << int(dw->getItemNumber(row, QLatin1String(column)).value_or(-999));
        return out;
    }

    uo_xm_dirtree *tree() const { return main->uo_content->tv_dir; }
    template <class W>
    W *page() const
    {
        return windows::var<W>().data();
    }
    w_finishman *men() const { return page<w_finishman>(); }
    w_finishunit *units() const { return page<w_finishunit>(); }
    w_specadv *experts() const { return page<w_specadv>(); }
    dw::DataWindow *baseInfo() const
    {
        return windows::find(QStringLiteral("w_baseinfo"))->findChild<dw::DataWindow *>(QStringLiteral("dw_work"));
    }

    // The labels of a chapter item and its row items, in tree order.
    QStringList chapter(long handle) const
    {
        QStringList out;
        TreeView::TreeViewItem item;
        if (tree()->getItem(handle, item) != 1)
            return {QStringLiteral("<dead>")};
        out << item.label;
        for (long h : tree()->childHandles(handle)) {
            tree()->getItem(h, item);
            out << item.label;
        }
        return out;
    }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }

    Transaction *work = nullptr;
    QPointer<w_xm_main> main;
};

} // namespace listtest
