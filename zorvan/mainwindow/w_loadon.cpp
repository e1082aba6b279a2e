#include "zorvan/mainwindow/w_loadon.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/core/text.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/nvo_tooltip.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/shell/calls.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/shell/places.h"

#include <QApplication>

namespace {

void setUpButton(uo_bluepicbtn *b, const char *name, const QString &picture, const QString &caption, const QString &tip)
{
    b->setObjectName(QLatin1String(name));
    b->of_setbutton4(picture, picture, picture, caption);
    gnv_tooltip.of_addtool(b, tip, 0);
    QObject::connect(b, &uo_bluepicbtn::ue_mousemove, b, [b] { gnv_tooltip.of_relaymsg(b); });
}

uo_xm_dirtree *sectionTree()
{
    w_xm_main *main = shell::mainWindow<w_xm_main>();
    return main->uo_content->tv_dir;
}

} // namespace

w_loadon::w_loadon(QWidget *owner)
    : Window(owner),
      uo_nextpage(new uo_bluepicbtn(this)),
      uo_priorpage(new uo_bluepicbtn(this))
{
    // Inside the main window, above the pages it turns: a click on it leaves
    // the keys where they are, as its buttons take no focus.
    placeInside(owner, windows::TurnerLayer);
    setWindowTitle(QStringLiteral("翻页"));
    setUpButton(uo_nextpage, "uo_nextpage", QStringLiteral("..\\pic\\nnextpage_l.bmp"), QStringLiteral("下一页"),
                QStringLiteral("当前项目下一页"));
    setUpButton(uo_priorpage, "uo_priorpage", QStringLiteral("..\\pic\\npriorpage_l.bmp"), QStringLiteral("上一页"),
                QStringLiteral("当前项目上一页"));
    uo_nextpage->Move(0, 0);
    uo_nextpage->Resize(units::pixelsToX(70), units::pixelsToY(26));
    uo_priorpage->Move(units::pixelsToX(70), 0);
    uo_priorpage->Resize(units::pixelsToX(70), units::pixelsToY(26));
    setFixedSize(140, 26);
    connect(uo_nextpage, &PictureButton::clicked, this, &w_loadon::ue_nextpage);
    connect(uo_priorpage, &PictureButton::clicked, this, &w_loadon::ue_priorpage);
}

QPoint w_loadon::offset()
{
    return QPoint(units::xToPixels(shell::kTurnerX), units::yToPixels(shell::kTurnerY));
}

void w_loadon::onOpen()
{
    move(offset());
}

void w_loadon::ue_show()
{
    // Shown, it comes up on top of its layer, above every page.
    if (isHidden())
        show();
}

void w_loadon::setTurnerVisible(bool visible)
{
    if (visible)
        ue_show();
    else
        hide();
}

QStringList w_loadon::pageChain(const QString &awardType)
{
    const kinds::AwardKind *kind = kinds::awardKind(awardType);
    return kind ? kind->turnerPages : QStringList();
}

QString w_loadon::listNameColumn(const QString &page)
{
    const kinds::ListFacts *list = kinds::listOfPage(page);
    return list ? QString::fromLatin1(list->nameColumn) : QString();
}

void w_loadon::ue_nextpage()
{
    uo_nextpage->of_drawborder(0);
    turn(true);
}

void w_loadon::ue_priorpage()
{
    uo_priorpage->of_drawborder(0);
    turn(false);
}

void w_loadon::turn(bool forward)
{
    w_helptree_base::of_hidecurrent();
    uo_xm_dirtree *tree = sectionTree();
    Window *current = tree->iw_current;
    const QStringList chain = pageChain(gs_awardtype);
    const qsizetype at = current ? chain.indexOf(current->className()) : -1;
    if (at < 0)
        return;
    const qsizetype to = forward ? at + 1 : at - 1;
    if (to < 0 || to >= chain.size())
        return;
    const QString target = chain.at(to);
    // The turner takes no focus, so a text typed in the page's cell is still
    // there: taken first, and a refused one keeps the page (as a save keeps
    // the project), the cursor back in its cell.
    if (dw::DataWindow *held = dw::DataWindow::holdingKeys(current); held && held->acceptText() < 0)
        return;

    const QString nameColumn = listNameColumn(current->className());
    if (!nameColumn.isEmpty()) {
        auto *list = shell::control<dataentry::EntryDataWindow>(current, QStringLiteral("dw_work"));
        // The turner takes no focus, so a click on it leaves a name typed in
        // its cell: taken first, as the check button takes it.
        if (list->acceptText() < 0)
            return;
        // Untouched: the one row a list starts with, its name null or only
        // ordinary spaces. A name of full-width blanks was typed: the check
        // sees it (and refuses it as blank).
        const bool untouched = list->rowCount() == 1 && text::trimBlanks(list->getItemString(1, nameColumn)).isEmpty();
        if (!untouched) {
            if (list->of_checkrows() == 1)
                return;
            // The list rebuilds its chapter in the section tree.
            auto *page = shell::offered<shell::ListPageCalls>(current);
            if (!page)
                throw RuntimeError(RuntimeErrorCode::BadRuntimeFunction, QString(), current->className(),
                                   QStringLiteral("wf_refreshtree"));
            page->wf_refreshtree();
        }
        const int row = list->getRow();
        if (forward && row < list->rowCount()) {
            list->scrollNextRow();
            return;
        }
        if (!forward && row > 1) {
            list->scrollPriorRow();
            return;
        }
    }

    // The user sees the page turned to, the one left goes, and the section
    // tree names it, as when it is picked there.
    tree->showPage(shell::require(target));
}
