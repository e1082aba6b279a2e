#pragma once
// The base-information page: every project of the year, one row each; its
// current row is the current project. Each retrieve that brings projects
// makes the first one current in the section tree's is_xmid; a year without
// projects shows one empty row that carries no id.
//
// d_baseinfo<kind> carries the columns the rest of the program reads (xm_id,
// xm_guid, xm_name, xm_pno, jz_awardsortcode, jb_awardcode, xk_grpno,
// xm_askno, xm_checkcode, bm_deptcode, xm_dptsndip, xm_grpsndip,
// xm_recomspec), hidden where the kind does not type them, and the columns the
// kind's form asks for. d_baseinfo6 also carries the text objects that the
// list pages fill with their summaries (t_ryname, t_unittel, t_hometel,
// t_mpno, t_postaddr, t_emailbox, t_rys, t_fax, t_dws); each has a caption
// "<name>_t" beside it.

#include "zorvan/sections/sectionframe.h"

class QLabel;
class uo_datawindow_base;

class w_baseinfo : public sections::SectionPage
{
    Q_OBJECT
public:
    w_baseinfo();

    uo_datawindow_base *dw_work;
    QLabel *p_xm1, *st_xm1, *p_xmbook;

protected:
    void onOpen() override;
};
