#pragma once
// The recommending experts of the current project (award kind 2), one row per
// expert in T_YJ_SPECADV, numbered 1, 2, 3 ... in row order by the page itself
// (zj_no is read-only). Their names, joined, are the project's recommending
// experts xm_recomspec in the base information, which the form prints.

#include "zorvan/lists/listpage.h"

class w_specadv : public lists::ListPage
{
    Q_OBJECT
public:
    w_specadv();

    QLabel *p_xmbook = nullptr;
    QLabel *p_xm2 = nullptr;
    QLabel *st_xm2 = nullptr;

    // The experts' names into xm_recomspec of the current base-information
    // row, written only when the text differs (null equals "").
    void wf_setrecomspec();
    // The joined names of the experts.
    QString recommendingExperts() const;

    void cb_save_clicked() override;

protected:
    QLabel *refreshHeading() const override { return st_xm2; }
    bool renumbers() const override { return true; }
    void writeSummaries() override;
    int askDelete(const QString &name) override;
};
