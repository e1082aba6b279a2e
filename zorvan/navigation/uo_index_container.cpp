#include "zorvan/navigation/uo_index_container.h"

uo_index_container::uo_index_container(QWidget *parent, uo_xm_allxm *tree)
    : uo_win_base(parent), st_xmnum(new QLabel(this)), tv_allxm(tree ? tree : new uo_xm_allxm(this))
{
    setObjectName(QStringLiteral("uo_container"));
    st_xmnum->setObjectName(QStringLiteral("st_xmnum"));
    tv_allxm->setParent(this);
    tv_allxm->setObjectName(QStringLiteral("tv_allxm"));
}

void uo_index_container::resize()
{
    uo_win_base::resize();
    const int w = QWidget::width(), h = QWidget::height();
    st_xmnum->setGeometry(8, 6, qMax(0, w - 16), 20);
    tv_allxm->setGeometry(4, 30, qMax(0, w - 8), qMax(0, h - 34));
}
