#include "zorvan/navigation/uo_xm_allxm.h"

uo_xm_allxm::uo_xm_allxm(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tv_allxm"));
    setHeaderHidden(true);
}

void uo_xm_allxm::of_selectcurxm() {}
