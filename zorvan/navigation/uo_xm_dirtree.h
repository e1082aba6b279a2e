#pragma once
// The section tree of the current project: it holds the current project's id
// and the section page shown, and is the door through which the main window's
// commands open, create, check, save and delete projects.

#include <QPointer>
#include <QString>
#include <QTreeWidget>

class Window;

class uo_xm_dirtree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit uo_xm_dirtree(QWidget *parent = nullptr);

    // The current project's id; empty when no project is current.
    QString is_xmid;
    // The section page shown for the current project.
    QPointer<Window> iw_current;

    // Takes the current project's id afresh from the base-information page.
    virtual QString of_getcurxmid();
    // Makes the project with this id the current one.
    virtual void of_openxm(const QString &xmId);
    // Creates a new project and makes it current.
    virtual void of_newxm();
    // Opens or closes every section page of the award kind for input.
    virtual void of_enablesections(bool enabled);
    // Checks and saves the current project; false when it did not pass.
    virtual bool of_savexm();
    // Deletes the current project; the number of projects left, -1 when the
    // delete was rolled back.
    virtual int of_deletexm();
};
