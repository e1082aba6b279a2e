#pragma once
// The project-list pane of the main window: the count label st_xmnum ("项数:"
// and the count) above the project list tv_allxm.

#include "pubqeld/buttons/uo_win_base.h"
#include "zorvan/navigation/uo_xm_allxm.h"

#include <QLabel>

class uo_index_container : public uo_win_base
{
    Q_OBJECT
public:
    // tree: the project list to hold (the pane makes its own when null).
    explicit uo_index_container(QWidget *parent = nullptr, uo_xm_allxm *tree = nullptr);

    QLabel *const st_xmnum;
    uo_xm_allxm *const tv_allxm;

    using uo_win_base::resize;
    void resize() override;
};
