/*
 * Builds the section-directory pane: the heading label with its picture, the section tree (the one
 * passed in, else a new one) and the code-help toggle, at fixed design-time positions set through
 * the Placement helpers. A click on the toggle and its disabling, seen by eventFilter, both go
 * through of_showcodehelp, which copies the button's down state into the shared gb_codehelp and
 * passes it to the help-tree popup. resize() sizes gb_1 and gb_2 from the pane and fits the tree
 * within them.
 */
#include "zorvan/navigation/uo_dir_container.h"

#include "platform/core/globals.h"
#include "pubqeld/codehelp/uo_helptree.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "pubqeld/services/nvo_tooltip.h"

#include <QEvent>
#include <QPixmap>

uo_dir_container::uo_dir_container(QWidget *parent, uo_xm_dirtree *tree)
    : uo_win_base(parent),
      st_1(new QLabel(this)),
      p_di(new QLabel(this)),
      tv_dir(tree ? tree : new uo_xm_dirtree(this)),
      uo_helpcode(new uo_picbtn(this)),
      st_1Place(st_1),
      p_diPlace(p_di),
      tv_dirPlace(tv_dir)
{
    setObjectName(QStringLiteral("uo_content"));
    st_1->setObjectName(QStringLiteral("st_1"));
    p_di->setObjectName(QStringLiteral("p_di"));
    // A tree passed in may belong to another widget; reparenting it makes the pane own it and show
    // it among its children.
    tv_dir->setParent(this);
    tv_dir->setObjectName(QStringLiteral("tv_dir"));
    uo_helpcode->setObjectName(QStringLiteral("uo_helpcode"));

    // The design-time layout.
    st_1->setText(QStringLiteral("推荐书目录"));
    p_di->setPixmap(QPixmap(QStringLiteral("../pic/di.bmp")));
    p_diPlace.Move(18, 32);
    p_diPlace.setWidth(73);
    p_diPlace.setHeight(64);
    st_1Place.Move(96, 36);
    st_1Place.setWidth(400);
    st_1Place.setHeight(64);
    tv_dirPlace.Move(9, 104);
    tv_dirPlace.setWidth(900);
    tv_dirPlace.setHeight(1000);
    uo_helpcode->Move(560, 16);
    uo_helpcode->Resize(260, 84);

    // uo_helpcode's constructor: a toggle with its tip.
    uo_helpcode->of_settogglebutton4(QStringLiteral("..\\pic\\properity16_l.bmp"),
                                     QStringLiteral("..\\pic\\properity16_l.bmp"),
                                     QStringLiteral("..\\pic\\properity16_g.bmp"), QStringLiteral("代码"));
    gnv_tooltip.of_addtool(uo_helpcode, QStringLiteral("系统代码"), 0);
    uo_helpcode->installEventFilter(this);
    connect(uo_helpcode, &PictureButton::clicked, this, [this] { of_showcodehelp(); });
    connect(uo_helpcode, &PictureButton::mouseMoved, this,
            [this](quint32, int, int) { gnv_tooltip.of_relaymsg(uo_helpcode); });
}

void uo_dir_container::of_showcodehelp()
{
    // The button's state is read afresh on each call, so gb_codehelp never lags behind the toggle,
    // whichever path called.
    gb_codehelp = uo_helpcode->ib_down();
    // The popup's current tree and the popup follow the switch; turned on,
    // it comes up against the field in use.
    w_helptree_base::of_showcodehelp(gb_codehelp);
}

bool uo_dir_container::eventFilter(QObject *watched, QEvent *event)
{
    // Only the change to disabled re-syncs the help state; enabling passes through untouched.
    if (watched == uo_helpcode && event->type() == QEvent::EnabledChange && !uo_helpcode->isEnabled())
        of_showcodehelp();
    // The event always goes on to the base filter, so its own handling still runs.
    return uo_win_base::eventFilter(watched, event);
}

void uo_dir_container::resize()
{
    st_1Place.setY(36);
    gb_1->setY(-24);
    gb_2->setY(-20);
    gb_1->setWidth(Width() - 10);
    gb_2->setHeight(Height() + 28);
    gb_2->setWidth(gb_1->Width());
    // With a pane 1000 wide and 700 high, gb_1 is 990 wide and the tree 982; gb_2 is 728 high and
    // the tree 596.
    tv_dirPlace.setWidth(gb_1->Width() - 8);
    tv_dirPlace.setHeight(gb_2->Height() - 132);
}
