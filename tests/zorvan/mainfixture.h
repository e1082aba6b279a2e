#pragma once
// The program's windows on a copy of the seeded work database of one award
// kind (its own dictionary), with the year's tables created and gtr_work
// connected. KindYearTest holds the year; MainTest adds the real main
// window, as the award-and-year window opens it: its section tree builds the
// kind's chapters and opens every page of the kind (the real ones) by class
// name.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/windows/waitmsg.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/navigation/uo_dir_container.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/startup/w_guide.h"
#include "zorvan/windows.h"

#include <QApplication>
#include <QPointer>

namespace zorvantest {

// Every page class the section tree opens for one kind or another.
inline QStringList allPages()
{
    return {QStringLiteral("w_baseinfo"),  QStringLiteral("w_brief"),      QStringLiteral("w_estbkg"),
            QStringLiteral("w_studycont"), QStringLiteral("w_innovation"), QStringLiteral("w_economy"),
            QStringLiteral("w_award"),     QStringLiteral("w_finishman"),  QStringLiteral("w_finishunit"),
            QStringLiteral("w_recomadv"),  QStringLiteral("w_specadv"),    QStringLiteral("w_provpatent"),
            QStringLiteral("w_provfile"),  QStringLiteral("w_specbook")};
}

class KindYearTest : public TessalyTest
{
protected:
    void TearDown() override
    {
        seeded::closeYear(work);
        m_kind = 0;
        TessalyTest::TearDown();
    }

    // A fresh copy of the work database of kind with the year's tables (what
    // was open before goes).
    void openKind(int kind, const QString &year = QStringLiteral("2005"))
    {
        seeded::closeYear(work);
        gs_awardtype = QString::number(kind);
        gs_year = year;
        ASSERT_NO_FATAL_FAILURE(seeded::openYear(*env, kind, work));
        m_kind = kind;
    }
    // The kind whose database is open, 0 when none is.
    int openKindNumber() const { return m_kind; }

    // Runs a statement on the year's tables ("%Y" stands for the year) and commits.
    void sql(const QString &statement, const QVariantList &params = {})
    {
        QString s = statement;
        s.replace(QStringLiteral("%Y"), gs_year);
        ASSERT_EQ(work->execute(s, params), 0) << s.toStdString() << ": " << work->SQLErrText.toStdString();
        ASSERT_EQ(work->commit(), 0);
    }
    // The first column of a statement's first row, as a number.
    qint64 count(const QString &statement, const QVariantList &params = {})
    {
        QString s = statement;
        s.replace(QStringLiteral("%Y"), gs_year);
        QVariantList into;
        EXPECT_EQ(work->selectInto(s, params, into), 0) << work->SQLErrText.toStdString() << s.toStdString();
        return into.value(0).toLongLong();
    }
    // A project of the year; a null name or number is stored as NULL.
    void addProject(const QString &id, const QString &name, const QString &pno = {})
    {
        sql(QStringLiteral("INSERT INTO T_XM_BASEINFO%Y (XM_ID, XM_GUID, XM_NAME, XM_PNO, JZ_AWARDSORTCODE)"
                           " VALUES (?, ?, ?, ?, ?)"),
            {id, id, name.isNull() ? QVariant() : QVariant(name), pno.isNull() ? QVariant() : QVariant(pno),
             gs_awardtype});
    }
    // The texts a project of kinds 2-4 must have to pass the check: the
    // brief, the background and the innovations.
    void requiredTexts(const QString &id, const QString &brief = QStringLiteral("简介"))
    {
        sql(QStringLiteral("INSERT INTO T_XX_PARTICULAR%Y (XM_ID, XX_BRIEF, XX_ESTBKG) VALUES (?, ?, '背景')"),
            {id, brief});
        sql(QStringLiteral("INSERT INTO T_YY_APPLICATION%Y (XM_ID, XX_INVENT) VALUES (?, '创新点')"), {id});
    }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }

    Transaction *work = nullptr;

private:
    int m_kind = 0;
};

class MainTest : public KindYearTest
{
protected:
    void TearDown() override
    {
        closeMain();
        KindYearTest::TearDown();
    }

    // The work database of kind; gtr_work; the installation's limits; the
    // program's windows registered.
    void start(int kind)
    {
        closeMain();
        gs_guid = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        gi_maxfinishman = 15;
        gi_maxfinishunit = 10;
        gi_errormode = 0;
        gb_editmode = true;
        ASSERT_NO_FATAL_FAILURE(openKind(kind));
        zorvan::registerWindows();
    }

    // The main window with its tree and pages, as the award-and-year window
    // opens it (outside edit mode); editMode then turns edit mode on, as the
    // edit command does (an error it raises goes the runtime's error route).
    void openMain(bool editMode = true)
    {
        main = qobject_cast<w_xm_main *>(windows::openByName(QStringLiteral("w_xm_main")));
        ASSERT_NE(main, nullptr);
        if (editMode)
            runtime::guarded([this] { main->wf_seteditmode(true); });
    }
    // The end of a run: the main window, its pages and windows go.
    void closeMain()
    {
        if (main) {
            const QStringList pages = main->uo_content->tv_dir ? allPages() : QStringList();
            delete main.data();
            for (const QString &p : pages)
                delete windows::find(p);
        }
        for (const char *w : {"w_loadon", "w_guide", "w_wait_msg"})
            delete windows::find(QString::fromLatin1(w));
        delete windows::var<w_wait_msg>().data(); // kept, closed, between its openings
        delete windows::var<w_guide>().data();
        QCoreApplication::processEvents();
    }
    uo_xm_dirtree *tree() const { return main->uo_content->tv_dir; }
    template <class W>
    W *page() const
    {
        return windows::var<W>().data();
    }
    // A page's DataWindow control by the page's class name, or null.
    dw::DataWindow *dwOf(const char *page, const char *control = "dw_work") const
    {
        Window *w = windows::find(QString::fromLatin1(page));
        return w ? w->findChild<dw::DataWindow *>(QString::fromLatin1(control)) : nullptr;
    }
    dw::DataWindow *baseInfo() const { return dwOf("w_baseinfo"); }

    QPointer<w_xm_main> main;
};

} // namespace zorvantest
