#pragma once
// The section-directory pane of the main window: the section tree tv_dir and
// the code-help toggle uo_helpcode.

#include "pubqeld/buttons/picbtn.h"
#include "pubqeld/buttons/uo_win_base.h"
#include "zorvan/navigation/uo_xm_dirtree.h"

class uo_dir_container : public uo_win_base
{
    Q_OBJECT
public:
    // tree: the section tree to hold (the pane makes its own when null).
    explicit uo_dir_container(QWidget *parent = nullptr, uo_xm_dirtree *tree = nullptr);

    uo_xm_dirtree *const tv_dir;
    uo_picbtn *const uo_helpcode;

    // Brings gb_codehelp and the code-help popup in line with uo_helpcode.
    void of_showcodehelp();

    using uo_win_base::resize;
    void resize() override;
};
