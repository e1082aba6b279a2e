/*
 * Builds the project-list pane: the heading with its picture, the count label and the project list
 * (the one passed in, else a new one), at fixed design-time positions. constructor() fills the
 * list first, then shows it and writes the number of projects of gs_year, read through gtr_work.
 * resize() sizes gb_1 and gb_2 from the pane and fits the list within them.
 */
#include "zorvan/navigation/uo_index_container.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "pubqeld/database/yearbinding.h"

#include <QPixmap>

uo_index_container::uo_index_container(QWidget *parent, uo_xm_allxm *tree)
    : uo_win_base(parent),
      st_1(new QLabel(this)),
      p_xmname(new QLabel(this)),
      st_xmnum(new QLabel(this)),
      tv_allxm(tree ? tree : new uo_xm_allxm(this)),
      st_1Place(st_1),
      p_xmnamePlace(p_xmname),
      st_xmnumPlace(st_xmnum),
      tv_allxmPlace(tv_allxm)
{
    setObjectName(QStringLiteral("uo_container"));
    st_1->setObjectName(QStringLiteral("st_1"));
    p_xmname->setObjectName(QStringLiteral("p_xmname"));
    st_xmnum->setObjectName(QStringLiteral("st_xmnum"));
    // Reparenting a list made elsewhere makes the pane own and show it.
    tv_allxm->setParent(this);
    tv_allxm->setObjectName(QStringLiteral("tv_allxm"));
    // The pane given the keys passes them to its list, its one field.
    setFocusProxy(tv_allxm);

    // The design-time layout.
    st_1->setText(QStringLiteral("项目列表"));
    p_xmname->setPixmap(QPixmap(QStringLiteral("../pic/xmname.bmp")));
    p_xmnamePlace.Move(18, 36);
    p_xmnamePlace.setWidth(73);
    p_xmnamePlace.setHeight(64);
    st_1Place.Move(96, 40);
    st_1Place.setWidth(340);
    st_1Place.setHeight(64);
    st_xmnumPlace.Move(450, 40);
    st_xmnumPlace.setWidth(380);
    st_xmnumPlace.setHeight(64);
    tv_allxmPlace.Move(9, 112);
    tv_allxmPlace.setWidth(900);
    tv_allxmPlace.setHeight(1000);
}

void uo_index_container::constructor()
{
    // The list's first fill runs before the block below, so the show and the count act on a filled
    // list; a runtime error inside the guarded block ends only that block.
    tv_allxm->constructor();
    runtime::guarded([this] {
        tv_allxm->of_show(true);
        tv_allxm->setVisible(true);
        // The count comes from the database for the year, not from the items in the list.
        st_xmnum->setText(QStringLiteral("项数:") + QString::number(uf_getxmnum(gs_year, gtr_work)));
    });
}

void uo_index_container::resize()
{
    st_1Place.setY(40);
    st_xmnumPlace.setY(40);
    gb_1->setY(-20);
    gb_2->setY(-20);
    gb_1->setWidth(Width() - 10);
    gb_2->setHeight(Height() + 28);
    gb_2->setWidth(gb_1->Width());
    tv_allxmPlace.setWidth(gb_1->Width() - 8);
    // With a pane 800 high, gb_2 is 828 high and the list 688.
    tv_allxmPlace.setHeight(gb_2->Height() - 140);
}
