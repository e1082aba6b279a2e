// The section tree's project routines that read and show: open, current id,
// edit mode, check, new project, next number.

#include "zorvan/navigation/uo_xm_dirtree.h"

#include "platform/core/globals.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/os/auxlib.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_public_function.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/navigation/uo_xm_allxm.h"
#include "zorvan/navigation/waitscope.h"
#include "zorvan/shell/lookup.h"

#include "platform/core/text.h"

#include <QFileInfo>
#include <QLabel>

#include <cerrno>

namespace {
const QString XM_ID = QStringLiteral("xm_id");
using shell::baseInfo;

// Null or only ordinary spaces. A name of full-width blanks was typed: the
// row check sees it, and refuses it as blank.
bool blank(const QString &s)
{
    return text::trimBlanks(s).isEmpty();
}

const kinds::AwardKind *currentKind()
{
    return kinds::awardKind(gs_awardtype);
}
} // namespace

// Returns the row holding the id, compared trimmed; a result under 1 means no row has it. The
// cached row is used only while it is in range and still holds that id; otherwise the whole map is
// rebuilt. Because the walk goes upward and later inserts overwrite, ids "A" at rows 2 and 5 leave
// A mapped to 2.
int uo_xm_dirtree::rowOfProject(const QString &id)
{
    dw::DataWindow *base = baseInfo();
    const QString wanted = id.trimmed();
    const int column = base->dataStore()->columnIndex(XM_ID);
    const auto idAt = [&](int row) {
        const QString v = base->getItemString(row, column);
        // Null stays null, so rows with no id are left out of the map, while an empty id is still
        // kept.
        return v.isNull() ? v : v.trimmed();
    };
    if (const int row = m_projectRows.value(wanted); row > 0 && row <= base->rowCount() && idAt(row) == wanted)
        return row;
    // Read again whole: the first row of each id, as a walk finds it.
    m_projectRows.clear();
    for (int row = base->rowCount(); row >= 1; --row)
        if (const QString v = idAt(row); !v.isNull())
            m_projectRows.insert(v, row);
    return m_projectRows.value(wanted);
}

void uo_xm_dirtree::of_openxm(const QString &xmId)
{
    if (xmId.isEmpty())
        return;
    // Redraw is off while the pages scroll and retrieve; the guard below turns it back on at every
    // exit, an exception included.
    setRedraw(false);
    struct Redraw
    {
        uo_xm_dirtree *t;
        ~Redraw() { t->setRedraw(true); }
    } redraw{this};

    dw::DataWindow *base = baseInfo();
    const int row = rowOfProject(xmId);
    // When the id is not found, is_xmid keeps its previous value.
    if (row > 0) {
        base->scrollToRow(row);
        is_xmid = xmId;
    }
    // Retrieved with the id given, found or not (the last project's delete
    // opens the start-up id, which no row has).
    if (const kinds::AwardKind *kind = currentKind()) {
        for (const kinds::PageControl &c : kind->retrieved)
            shell::dataWindow(QString::fromLatin1(c.page), QString::fromLatin1(c.control))->retrieve({xmId});
    }
    shell::mainControl<uo_xm_allxm>(QStringLiteral("tv_allxm"))->of_selectcurxm();
    // hasUnsavedChanges compares against the snapshot taken here, so it must come after the
    // retrieves above.
    rememberOpening(xmId);
}

// Records the project as it was opened: its page contents as text, and its document path only when
// that path is non-null and the file exists. A later save can then tell a document that vanished
// from one that never existed.
void uo_xm_dirtree::rememberOpening(const QString &xmId)
{
    m_openedContents = projectContents();
    // The document as the opening found it: a save tells when it went.
    m_openedDocument.clear();
    if (const kinds::AwardKind *kind = currentKind())
        if (const QString doc = uf_projectdocpath(kind->docPrefix, xmId); !doc.isNull() && QFileInfo::exists(doc))
            m_openedDocument = doc;
}

QString uo_xm_dirtree::of_getcurxmid()
{
    // Starts empty, not null: with no rows the result is an empty string, while a row whose id is
    // null yields a null string.
    is_xmid = QString(QLatin1String(""));
    dw::DataWindow *base = baseInfo();
    if (base->rowCount() > 0) {
        const QString v = base->getItemString(base->getRow(), XM_ID);
        is_xmid = v.isNull() ? QString() : v.trimmed();
    }
    return is_xmid;
}

void uo_xm_dirtree::of_enablesections(bool enabled)
{
    // With no kind for gs_awardtype no page changes, but the keys still go to iw_current, which
    // must be set.
    if (const kinds::AwardKind *kind = currentKind()) {
        for (const QString &p : kind->enabled)
            shell::require(p)->setEnabled(enabled);
    }
    ui::giveKeys(requireObject(iw_current.data(), "iw_current"));
}

bool uo_xm_dirtree::heldTextRefused()
{
    dw::DataWindow *held = dw::DataWindow::holdingKeys(shell::findMainWindow());
    // True only when some data window holds the keys and refuses its pending text; with no holder
    // there is nothing to refuse.
    return held && held->acceptText() < 0;
}

bool uo_xm_dirtree::of_checkxm()
{
    if (!gb_editmode)
        return true;
    navigation::WaitScope wait(QStringLiteral("正在整理和校验数据，请稍侯. . ."));

    dw::DataWindow *base = baseInfo();
    if (base->rowCount() == 1 && blank(base->getItemString(base->getRow(), XM_ID)))
        return true; // the placeholder row: no project

    // The base page is always checked first, then the kind's own steps in their order. The first
    // page whose row check returns 1 is brought up, and the check stops there.
    QList<kinds::CheckStep> checks{{{"w_baseinfo", "dw_work"}, nullptr}};
    if (const kinds::AwardKind *kind = currentKind())
        checks += kind->checks;
    for (const kinds::CheckStep &c : checks) {
        const QString pageClass = QString::fromLatin1(c.control.page);
        dataentry::EntryDataWindow *dw =
            shell::control<dataentry::EntryDataWindow>(pageClass, QString::fromLatin1(c.control.control));
        // A step with a skip column passes over a page holding one row with that column blank.
        if (c.skipColumn && dw->rowCount() == 1 && blank(dw->getItemString(1, QString::fromLatin1(c.skipColumn))))
            continue;
        if (dw->of_checkrows() == 1) {
            showPage(shell::require(pageClass));
            return false;
        }
    }
    updateListItem();
    return true;
}

void uo_xm_dirtree::updateListItem()
{
    dw::DataWindow *base = baseInfo();
    const int row = base->getRow();
    if (row < 1)
        return;
    const QString id = base->getItemString(row, XM_ID).trimmed();
    const QString pno = base->getItemString(row, QStringLiteral("xm_pno")).trimmed();
    const QString name = base->getItemString(row, QStringLiteral("xm_name")).trimmed();
    uo_xm_allxm *list = shell::mainControl<uo_xm_allxm>(QStringLiteral("tv_allxm"));
    // With uf_anypno on, the label is the last seven characters of xm_pno, a space and the name:
    // pno "AB12345678" and name "Bridge" give "2345678 Bridge".
    const QString label = uf_anypno() ? pno.right(7) + QLatin1Char(' ') + name : name;

    // An item that already carries the id is relabelled in place; otherwise a new item with the id
    // as its data is appended last under handle 0.
    if (const long h = list->findItemByData(id); h != -1) {
        TreeViewItem item;
        list->getItem(h, item);
        item.label = label;
        list->setItem(h, item);
        return;
    }
    TreeViewItem item;
    item.label = label;
    item.data = id;
    list->insertItemLast(0, item);
}

void uo_xm_dirtree::of_newxm()
{
    dw::DataWindow *base = baseInfo();
    QString id;
    int row = 1;
    const QString first = base->rowCount() > 0 ? base->getItemString(1, XM_ID) : QString();
    // A null or empty first id marks the placeholder row: it is reused as row 1, and no save is
    // needed.
    if (base->rowCount() > 0 && first.isEmpty()) {
        // The year's first project takes the start-up id, under which the
        // pages have already added their first rows.
        id = gs_guid;
    } else {
        // Otherwise the open project is saved first; a failed or refused save abandons the new
        // project before any row is inserted.
        if (!of_savexm())
            return;
        id = GetGUID();
        row = base->insertRow(0);
    }
    const kinds::AwardKind *kind = currentKind();
    base->setItem(row, XM_ID, id);
    base->setItem(row, QStringLiteral("xm_guid"), id);
    base->setItem(row, QStringLiteral("jz_awardsortcode"), gs_awardtype);
    if (kind && !kind->awardCode.isNull())
        base->setItem(row, QStringLiteral("jb_awardcode"), kind->awardCode);
    if (kind && !kind->groupNo.isNull())
        base->setItem(row, QStringLiteral("xk_grpno"), kind->groupNo);

    if (kind) {
        const QString source = paths::join(uf_getsubpath(QStringLiteral("QELD")), kind->templatePath);
        const QString target = uf_projectdocpath(kind->docPrefix, id);
        const bool made = !target.isNull() && gnv_pubfunc.of_copyfile(source, target, false);
        // errno is read right after the copy, before the message box can change it; a null target
        // reports 0.
        const int why = made || target.isNull() ? 0 : errno;
        if (!made)
            ui::messageBox(uf_getdwmessagetitle(), uf_projectdocnotmade(source, why), ui::Icon::Exclamation,
                           ui::Buttons::OK);
    }

    of_openxm(id);
    shell::mainControl<QLabel>(QStringLiteral("st_xmnum"))
        ->setText(QStringLiteral("项数:") + QString::number(base->rowCount()));
    showPage(shell::require(QStringLiteral("w_baseinfo")));
}
