#include "pubqeld/codehelp/uo_sellocate.h"

#include "platform/datawindow/control/dwcontrol.h"

uo_sellocate::uo_sellocate(QWidget *parent)
    : QLineEdit(parent)
{
}

uo_sellocate::~uo_sellocate() = default;

void uo_sellocate::of_locatenext() {}

long uo_sellocate::modified()
{
    il_startrow = 1;
    return 0;
}

long uo_sellocate::ue_return(QObject *)
{
    return 0;
}
