#pragma once
// The main finishers of the current project (award kinds 2, 3, 4 and 6), one
// row per person in T_RY_FINISHMAN, numbered by their rank ry_no; the rank may
// not exceed the person limit gi_maxfinishman. Under kind 6 the first
// finisher's contact data and the joined names go to the base information.

#include "zorvan/lists/listpage.h"

class uo_bluepicbtn;

class w_finishman : public lists::ListPage
{
    Q_OBJECT
public:
    w_finishman();

    QLabel *p_xmbook = nullptr;
    QLabel *p_xm1 = nullptr;
    QLabel *st_heading = nullptr;
    uo_bluepicbtn *uo_addpsun = nullptr;
    uo_bluepicbtn *uo_drop = nullptr;
    uo_bluepicbtn *uo_savepsun = nullptr;

    // The first finisher's contact data and every finisher's name into the
    // text objects of the base information.
    void wf_setbaseinfotext();

protected:
    void headingBeforeBinding() override;
    bool turnerWhenEmpty() const override { return false; }
    void writeSummaries() override;
    int askDelete(const QString &name) override;
    void layoutPage() override;
};
