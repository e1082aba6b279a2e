// The project commands of the main toolbar: import and export toggles, edit,
// new, delete, summary table, save, next and prior project.

#include "zorvan/mainwindow/uo_printer.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/shell/lookup.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/messageroute.h"

#include <QTreeWidget>

namespace {

const QString kImport = QStringLiteral("w_import");
const QString kExport = QStringLiteral("w_export");

void setTurnerVisible(bool visible)
{
    if (w_loadon *t = windows::var<w_loadon>())
        t->setTurnerVisible(visible);
}

// Redraw stays off while a toggle rearranges the toolbar and the panes.
class RedrawOff
{
public:
    explicit RedrawOff(QWidget *w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~RedrawOff()
    {
        m_w->setUpdatesEnabled(true);
        m_w->update();
    }

private:
    QWidget *m_w;
};

} // namespace

void w_xm_main::openExchange(const QString &className)
{
    Window *w = nullptr;
    try {
        // Owned by the main window, as the window manager understands it (a
        // dialog transient for it): kept in front of the main window whatever
        // is clicked there, and after its own boxes; the main window takes no
        // focus meanwhile, its toolbar still takes clicks.
        w = windows::openByName(className, [this](Window *opened) {
            if (opened->parentWidget() != this)
                opened->setParent(this, (opened->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
            opened->setFencesOwner(true);
        });
    } catch (const RuntimeError &e) {
        // Until the exchange windows are registered the open does nothing.
        if (e.number() != int(RuntimeErrorCode::UnknownObjectType))
            throw;
        return;
    }
    if (!w)
        return;
    // Any other close of the window takes the road of its close button.
    PictureButton *toggle = className == kImport ? static_cast<PictureButton *>(uo_gather) : uo_scatter;
    connect(w, &Window::closed, this, [this, toggle] {
        if (toggle->ib_down()) {
            runtime::guarded([&] { wf_releasetoggle(toggle); });
        } else if (!uo_gather->ib_down() && !uo_scatter->ib_down()) {
            // Its button was released without it (新增项目 or 修改 disable
            // the import's button, which lets it up): the panes come back
            // all the same, or they stayed disabled with the keys nowhere.
            setTurnerVisible(true);
            enablePanes(true);
        }
    });
}

void w_xm_main::closeExchange(const QString &className)
{
    if (Window *w = shell::find(className))
        w->close();
}

void w_xm_main::onClose()
{
    // The toggles come up first, so that the exchange window takes its plain
    // close, not the road of its close button back into this window.
    for (PictureButton *toggle : {static_cast<PictureButton *>(uo_gather), static_cast<PictureButton *>(uo_scatter)}) {
        if (toggle->ib_down())
            toggle->of_toggle();
    }
    closeExchange(kImport);
    closeExchange(kExport);
    // The close was agreed to: a new project not saved by now is abandoned.
    uo_content->tv_dir->dropUnsavedDocuments();
}

void w_xm_main::wf_releasetoggle(PictureButton *toggle)
{
    requireObject(toggle, "wf_releasetoggle");
    if (toggle->ib_down())
        toggle->of_toggle();
    toggle->of_drawborder(0);
    toggle->TriggerEvent(QStringLiteral("clicked"));
}

void w_xm_main::gatherClicked()
{
    RedrawOff redraw(this);
    bool enabled;
    if (uo_gather->ib_down()) {
        openExchange(kImport);
        setTurnerVisible(false);
        if (uo_scatter->ib_down()) {
            uo_scatter->of_toggle();
            uo_scatter->of_drawborder(0);
            closeExchange(kExport);
            uo_printer->of_enable(true);
            uo_add->of_enable(true);
            uo_edit->of_enable(true);
            uo_delete->of_enable(true);
        }
        enabled = false;
    } else {
        closeExchange(kImport);
        setTurnerVisible(true);
        enabled = true;
    }
    enablePanes(enabled);
}

void w_xm_main::enablePanes(bool enabled)
{
    uo_content->setEnabled(enabled);
    uo_container->setEnabled(enabled);
    // Disabled, the panes let go of the keys: back, they take them again.
    if (enabled)
        ui::keys::settle();
}

void w_xm_main::scatterClicked()
{
    RedrawOff redraw(this);
    bool enabled;
    if (uo_scatter->ib_down()) {
        openExchange(kExport);
        setTurnerVisible(false);
        if (uo_gather->ib_down()) {
            uo_gather->of_toggle();
            uo_gather->of_drawborder(0);
            closeExchange(kImport);
        }
        enabled = false;
    } else {
        closeExchange(kExport);
        setTurnerVisible(true);
        enabled = true;
    }
    uo_printer->of_enable(enabled);
    uo_add->of_enable(enabled);
    uo_edit->of_enable(enabled);
    uo_delete->of_enable(enabled);
    enablePanes(enabled);
}

void w_xm_main::editClicked()
{
    uo_edit->of_drawborder(0);
    uo_save->of_enable(true);
    uo_printer->of_enable(false);
    uo_report->of_enable(false);
    uo_scatter->of_enable(false);
    uo_gather->of_enable(false);
    wf_seteditmode(true);
}

void w_xm_main::addClicked()
{
    uo_add->of_drawborder(0);
    wf_getcurxmid();
    dw::DataWindow *base = shell::baseInfo();
    const auto currentId = [base] {
        return base->getRow() > 0 ? base->getItemString(base->getRow(), QStringLiteral("xm_id")) : QString();
    };
    const QString before = currentId();
    wf_newxm();
    wf_seteditmode(true);
    // The new project's number is what the user types first, whatever field
    // had the keys before. (A save that failed on the way kept the project
    // and put the cursor on the failing field.)
    if (currentId() != before && base->isVisible() && base->setColumn(QStringLiteral("xm_pno")) == 1)
        ui::giveKeys(base);
    uo_report->of_enable(false);
    uo_scatter->of_enable(false);
    uo_gather->of_enable(false);
    uo_printer->of_enable(false);
    uo_save->of_enable(true);
    uo_edit->of_enable(true);
    uo_delete->of_enable(true);
    wf_setnavbuttons();
}

void w_xm_main::deleteClicked()
{
    uo_delete->of_drawborder(0);
    dw::DataWindow *projects = shell::baseInfo();
    const int row = projects->getRow();
    const QString name = projects->getItemString(row, QStringLiteral("xm_name")).trimmed();
    const QString text =
        QStringLiteral(
            "执行本操作将彻底删除项目的所有信息(不是删除完成人、完成单位或推荐专家)，不可恢复!!\r\n\r\n项目名称:")
        + name + QStringLiteral("\r\n\r\n您确定要删除本项目吗?");
    if (ui::messageBox(QStringLiteral("重要警告"), text, ui::Icon::StopSign, ui::Buttons::YesNo, 1) != 1)
        return;
    const QString id = projects->getItemString(projects->getRow(), QStringLiteral("xm_id"));
    const int left = wf_deletexm();
    if (left < 0) {
        // The delete was rolled back: the project and the list stay as they are.
        wf_setnavbuttons();
        return;
    }
    if (left == 0) {
        uo_report->of_enable(false);
        uo_scatter->of_enable(false);
        uo_printer->of_enable(true);
        uo_save->of_enable(false);
        uo_next->of_enable(false);
        uo_prior->of_enable(false);
        uo_edit->of_enable(false);
        uo_delete->of_enable(false);
        uo_gather->of_enable(true);
        wf_seteditmode(false);
    }
    // Through the list's own item operations: its handles stay true, and the
    // selection leaving the deleted item switches to no other project.
    uo_xm_allxm *list = uo_container->tv_allxm;
    if (const long h = list->findItemByData(id); h != -1)
        list->deleteItem(h);
    wf_setnavbuttons();
}

void w_xm_main::reportClicked()
{
    uo_report->of_drawborder(0);
    ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("请直接在网上打印汇总表!"), ui::Icon::Exclamation,
                   ui::Buttons::OK);
}

void w_xm_main::saveClicked()
{
    uo_save->of_drawborder(0);
    // A save that stored the project and then told that its document had
    // gone is done all the same: nothing is left to store.
    if (!wf_savexm() && !uo_content->tv_dir->lastSaveStored())
        return;
    uo_save->of_enable(false);
    uo_edit->of_enable(true);
    uo_delete->of_enable(true);
    uo_printer->of_enable(true);
    uo_report->of_enable(true);
    uo_scatter->of_enable(true);
    uo_gather->of_enable(true);
    wf_seteditmode(false);
    wf_setnavbuttons();
}

void w_xm_main::stepProject(bool next)
{
    (next ? uo_next : uo_prior)->of_drawborder(0);
    if (!wf_savexm())
        return;
    dw::DataWindow *projects = shell::baseInfo();
    if (next)
        projects->scrollNextRow();
    else
        projects->scrollPriorRow();
    uo_xm_dirtree *tree = uo_content->tv_dir;
    const QString id = tree->of_getcurxmid();
    tree->of_openxm(id);
    wf_setnavbuttons();
}

void w_xm_main::nextClicked()
{
    stepProject(true);
}

void w_xm_main::priorClicked()
{
    stepProject(false);
}
