#pragma once
// The project list: one root item per project of the year, labelled with the
// project's name and carrying its id. The main window selects the current
// project in it after every command that changes which project is current.

#include <QTreeWidget>

class uo_xm_allxm : public QTreeWidget
{
    Q_OBJECT
public:
    explicit uo_xm_allxm(QWidget *parent = nullptr);

    // Selects the item of the current project.
    virtual void of_selectcurxm();
};
