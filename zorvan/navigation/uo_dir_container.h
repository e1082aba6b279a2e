#pragma once
// The section-directory pane of the main window (w_xm_main.uo_content): the
// heading st_1 with its picture p_di, the section tree tv_dir and the
// code-help toggle uo_helpcode ("代码"), whose state gb_codehelp follows.

#include "pubqeld/buttons/picbtn.h"
#include "pubqeld/buttons/uo_win_base.h"
#include "zorvan/navigation/placement.h"
#include "zorvan/navigation/uo_xm_dirtree.h"

#include <QLabel>

class uo_dir_container : public uo_win_base
{
    Q_OBJECT
public:
    // tree: the section tree to hold (the pane makes its own when null).
    explicit uo_dir_container(QWidget *parent = nullptr, uo_xm_dirtree *tree = nullptr);

    QLabel *const st_1;
    QLabel *const p_di;
    uo_xm_dirtree *const tv_dir;
    uo_picbtn *const uo_helpcode;

    navigation::Placement st_1Place, p_diPlace, tv_dirPlace;

    // The constructor event of tv_dir (the section tree builds itself and
    // opens the pages). The main window raises it once it exists.
    void constructor() { tv_dir->constructor(); }

    // Brings gb_codehelp and the code-help popup in line with uo_helpcode.
    void of_showcodehelp();
    using uo_win_base::resize;
    void resize() override;

protected:
    // Disabling uo_helpcode releases it: gb_codehelp and the popup follow.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
