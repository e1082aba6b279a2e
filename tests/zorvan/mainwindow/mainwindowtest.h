#pragma once
// The main window under test: stand-in pages reached by class name (each
// test file names its own classes), trees whose results the test scripts, and
// the year of the seeded database with as many projects as the test asks.

#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/ui/messages.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/mainwindow/w_xm_main.h"

#include <QApplication>
#include <QPushButton>

namespace mwtest {

inline dw::Definition projectsDefinition()
{
    return dw::Definition::fromJson(R"json({"name": "d_standin_projects", "presentation": "grid",
        "columns": [{"name": "xm_id", "type": "char(40)"}, {"name": "xm_name", "type": "char(100)"}]})json");
}

// A section or list page: dw_work (when asked) and the three list buttons.
class StandInPage : public Window
{
public:
    explicit StandInPage(bool withDataWindow = true)
    {
        if (withDataWindow) {
            dw_work = new dw::DataWindow(this);
            dw_work->setObjectName(QStringLiteral("dw_work"));
            dw_work->dataStore()->setDefinition(projectsDefinition());
        }
        for (const char *name : {"cb_save", "cb_add", "cb_delete"}) {
            auto *b = new QPushButton(QString::fromLatin1(name), this);
            b->setObjectName(QString::fromLatin1(name));
            b->setEnabled(false);
        }
    }
    QPushButton *button(const char *name) const { return findChild<QPushButton *>(QString::fromLatin1(name)); }
    dw::DataWindow *dw_work = nullptr;
};

// The section tree with scripted results; it reads and moves the current
// project on the base-information page as the real tree does.
class ScriptedTree : public uo_xm_dirtree
{
public:
    bool saveResult = true;
    bool changed = true;
    int deleteResult = 0;
    QStringList calls;
    std::function<dw::DataWindow *()> projects;

    // Scripted: builds no tree and opens no page.
    void constructor() override {}
    QString of_getcurxmid() override
    {
        calls << QStringLiteral("getcurxmid");
        is_xmid.clear();
        if (dw::DataWindow *d = projects(); d && d->rowCount() > 0)
            is_xmid = d->getItemString(d->getRow(), QStringLiteral("xm_id")).trimmed();
        return is_xmid;
    }
    void of_openxm(const QString &id) override
    {
        calls << QStringLiteral("openxm ") + id;
        is_xmid = id;
    }
    void of_newxm() override
    {
        calls << QStringLiteral("newxm");
        dw::DataWindow *d = projects();
        const int row = d->insertRow(0);
        d->setItem(row, QStringLiteral("xm_id"), QStringLiteral("NEW"));
        d->setRow(row);
        is_xmid = QStringLiteral("NEW");
    }
    void of_enablesections(bool enabled) override { calls << QStringLiteral("enablesections %1").arg(enabled); }
    bool of_savexm() override
    {
        calls << QStringLiteral("savexm");
        return saveResult;
    }
    bool hasUnsavedChanges() const override { return changed; }
    int of_deletexm() override
    {
        calls << QStringLiteral("deletexm");
        dw::DataWindow *d = projects();
        if (deleteResult == 0)
            d->reset();
        else if (deleteResult > 0)
            d->deleteRow(d->getRow());
        return deleteResult;
    }
};

class ScriptedList : public uo_xm_allxm
{
public:
    int selections = 0;
    // Scripted: the test puts its items in itself.
    void constructor() override {}
    void of_selectcurxm() override { ++selections; }
};

// Presses a picture button as the user does: a toggle flips first, then
// "clicked" runs.
inline void press(PictureButton *b)
{
    if (b->vars().ib_toggle)
        b->of_toggle();
    b->TriggerEvent(QStringLiteral("clicked"));
}

class MainWindowTest : public seeded::YearTest
{
protected:
    void SetUp() override
    {
        seeded::YearTest::SetUp();
        gs_awardtype = QStringLiteral("4");
    }
    void TearDown() override
    {
        delete main.data();
        for (const QPointer<Window> &p : std::as_const(pages))
            delete p.data();
        QApplication::processEvents();
        seeded::YearTest::TearDown();
    }

    // The year's projects, in the database (for the count) and on the page.
    void addProjects(dw::DataWindow *d, int n)
    {
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("P%1").arg(i);
            ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME) VALUES (?, ?)"),
                                    {id, QStringLiteral("项目%1").arg(i)}),
                      0);
            const int row = d->insertRow(0);
            d->setItem(row, QStringLiteral("xm_id"), id);
            d->setItem(row, QStringLiteral("xm_name"), QStringLiteral(" 项目%1 ").arg(i));
        }
        ASSERT_EQ(work->commit(), 0);
        if (n > 0)
            d->setRow(1);
    }

    template <class P>
    P *page()
    {
        auto *p = new P();
        windows::remember(p);
        pages << p;
        return p;
    }

    w_xm_main *makeMain()
    {
        tree = new ScriptedTree;
        list = new ScriptedList;
        main = new w_xm_main(w_xm_main::Trees{list, tree});
        windows::remember(main);
        tree->projects = [] {
            return static_cast<dw::DataWindow *>(
                windows::find(QStringLiteral("w_baseinfo"))->findChild<dw::DataWindow *>(QStringLiteral("dw_work")));
        };
        return main;
    }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }

    QPointer<w_xm_main> main;
    ScriptedTree *tree = nullptr;
    ScriptedList *list = nullptr;
    QList<QPointer<Window>> pages;
};

} // namespace mwtest
