#include "zorvan/navigation/uo_xm_dirtree.h"

uo_xm_dirtree::uo_xm_dirtree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tv_dir"));
    setHeaderHidden(true);
}

QString uo_xm_dirtree::of_getcurxmid()
{
    return is_xmid;
}

void uo_xm_dirtree::of_openxm(const QString &xmId)
{
    is_xmid = xmId;
}

void uo_xm_dirtree::of_newxm() {}

void uo_xm_dirtree::of_enablesections(bool) {}

bool uo_xm_dirtree::of_savexm()
{
    return true;
}

int uo_xm_dirtree::of_deletexm()
{
    return 0;
}
