#pragma once
// The routines the windows call on one another across folders that must not
// include each other (the main window above navigation and the lists, the
// exchange beside them). Each window offers its part by deriving from the
// class here and overriding the routine, so a routine renamed on either side
// breaks the build instead of a user's click. A window that offers none (a
// stand-in in a test, a page of another kind) is told apart by the cast:
// offered<I>() answers null for it.

#include <QObject>
#include <QString>

namespace shell {

// The main window (w_xm_main).
class MainWindowCalls
{
public:
    // The navigation refresh that ends every project switch.
    virtual void wf_setnavbuttons() = 0;
    // After an import run: the year's project count shown ("项目数: <n>")
    // and, when it has a project, the buttons that need one (summary table,
    // export, edit, delete) enabled.
    virtual void afterImport(qint64 projects) = 0;

protected:
    ~MainWindowCalls() = default;
};

// The main window's project list (tv_allxm).
class ProjectListCalls
{
public:
    // True: rebuilds from the database, shows, selects the current project.
    virtual void of_filllist(bool rebuild) = 0;

protected:
    ~ProjectListCalls() = default;
};

// The main window's section tree (tv_dir).
class SectionTreeCalls
{
public:
    // The current project's id; the project made current and its pages retrieved.
    virtual QString of_getcurxmid() = 0;
    virtual void of_openxm(const QString &xmId) = 0;

protected:
    ~SectionTreeCalls() = default;
};

// A list page (main finishers, finishing units, recommending experts).
class ListPageCalls
{
public:
    // Rebuilds the page's chapter in the section tree.
    virtual void wf_refreshtree() = 0;

protected:
    ~ListPageCalls() = default;
};

// The object as the routines of I, or null when it offers none (or is null).
template <class I>
I *offered(QObject *object)
{
    return dynamic_cast<I *>(object);
}
// A child of the window by object name as the routines of I, or null.
template <class I>
I *offered(QObject *window, const QString &objectName)
{
    return window ? offered<I>(window->findChild<QObject *>(objectName)) : nullptr;
}

} // namespace shell
