#pragma once
// The earlier-awards grid (kinds 3 and 4): one row per award the project has
// received, numbered by sj_id in grid order, at least sixteen rows after every
// retrieve; blank rows are dropped by the project save.

#include "zorvan/sections/sectionframe.h"

class QAbstractButton;
class QLabel;
class uo_datawindow_table;

class w_award : public sections::SectionPage
{
    Q_OBJECT
public:
    w_award();

    QLabel *p_xmbook, *p_xm2, *st_xm2;
    uo_datawindow_table *dw_work;
    QAbstractButton *cb_sjadd, *cb_sjdelete, *cb_delete;

    // The rows a retrieve fills the grid up to.
    static constexpr int kRows = 16;

    void cb_sjadd_clicked();
    void cb_sjdelete_clicked();
    void cb_delete_clicked();

protected:
    void onOpen() override;

private:
    // Every row gets the grid's project id and its position as sj_id.
    void numberRows();
};
