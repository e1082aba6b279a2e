#pragma once
// The project-list pane of the main window (w_xm_main.uo_container): the
// heading st_1 with its picture p_xmname, the count label st_xmnum ("项数:"
// and the count) and the project list tv_allxm.

#include "pubqeld/buttons/uo_win_base.h"
#include "zorvan/navigation/placement.h"
#include "zorvan/navigation/uo_xm_allxm.h"

#include <QLabel>

class uo_index_container : public uo_win_base
{
    Q_OBJECT
public:
    // tree: the project list to hold (the pane makes its own when null).
    explicit uo_index_container(QWidget *parent = nullptr, uo_xm_allxm *tree = nullptr);

    QLabel *const st_1;
    QLabel *const p_xmname;
    QLabel *const st_xmnum;
    uo_xm_allxm *const tv_allxm;

    // The placements in layout units.
    navigation::Placement st_1Place, p_xmnamePlace, st_xmnumPlace, tv_allxmPlace;

    // The constructor events of the list and of the pane: the list filled and
    // shown, the count written. The main window raises them once it exists.
    void constructor();

    // The user event "resize": the pane's own layout in place of the panel's.
    using uo_win_base::resize;
    void resize() override;
};
