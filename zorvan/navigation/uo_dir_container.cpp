#include "zorvan/navigation/uo_dir_container.h"

#include "platform/core/globals.h"

uo_dir_container::uo_dir_container(QWidget *parent, uo_xm_dirtree *tree)
    : uo_win_base(parent), tv_dir(tree ? tree : new uo_xm_dirtree(this)), uo_helpcode(new uo_picbtn(this))
{
    setObjectName(QStringLiteral("uo_content"));
    tv_dir->setParent(this);
    tv_dir->setObjectName(QStringLiteral("tv_dir"));
    uo_helpcode->setObjectName(QStringLiteral("uo_helpcode"));
}

void uo_dir_container::of_showcodehelp()
{
    gb_codehelp = uo_helpcode->ib_down();
}

void uo_dir_container::resize()
{
    uo_win_base::resize();
    const int w = QWidget::width(), h = QWidget::height();
    tv_dir->setGeometry(4, 30, qMax(0, w - 8), qMax(0, h - 34));
}
