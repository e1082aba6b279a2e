#pragma once
// The economic and social benefit page (kinds 3 and 4): the project's
// investment row (t_xx_invest) and the three-year grid (t_xy_mileage), whose
// rows always stand for the three years before the data year.

#include "zorvan/sections/sectionframe.h"

class QLabel;
class uo_datawindow_base;
class uo_datawindow_table;

class w_economy : public sections::SectionPage
{
    Q_OBJECT
public:
    w_economy();

    QLabel *p_xmbook, *p_xm2, *st_xm2;
    uo_datawindow_table *dw_xmxy;
    uo_datawindow_base *dw_work;

    // The three years before gs_year as text ("2006": 2003, 2004, 2005).
    static QStringList threeYears();

protected:
    void onOpen() override;
    void layoutPage() override;

private:
    void threeYearRule();
};
