#pragma once
// The main finishing units of the current project (award kinds 4 and 6), one
// row per unit in T_DW_FINISHUNIT, numbered by their rank dw_no; the rank may
// not exceed the unit limit gi_maxfinishunit. Under kind 6 the first unit's
// fax and the joined unit names go to the base information.

#include "zorvan/lists/listpage.h"

class w_finishunit : public lists::ListPage
{
    Q_OBJECT
public:
    w_finishunit();

    QLabel *p_xmbook = nullptr;
    QLabel *p_xm1 = nullptr;
    QLabel *st_heading = nullptr;

    // The first unit's fax and every unit's name into the base information.
    void wf_setbaseinfotext();

protected:
    void headingAfterRetrieve() override;
    QLabel *refreshHeading() const override { return st_heading; }
    void writeSummaries() override;
    int askDelete(const QString &name) override;
};
