/*
 * Builds and drives the code-pick tree shown in the popup beside a code-entry edit. of_filltree
 * fills it once: the discipline table gets first-level items from a DataStore, and any other table
 * gets a flat list from a SQL select on the year's table. Deeper discipline levels are read by
 * itempopulate the first time their parent is expanded; the PopulatedRole flag keeps that to once
 * per node. A double click or Enter goes through pick to doubleclicked, which writes the
 * description into the edit and the code into the host DataWindow's current row at ii_col, then
 * gives the keys back to the edit.
 */
#include "pubqeld/codehelp/uo_helptree.h"
#include "platform/core/text.h"

#include "platform/core/gbk.h"
#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "pubqeld/codehelp/codehelphost.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/database/yearbinding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <memory>

static void initCodeHelpResources()
{
    // A function-local static initialiser runs once per process, so repeated tree construction
    // registers the resource only once.
    static const bool done = [] {
        Q_INIT_RESOURCE(codehelp);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Whether an item's children have been read (the tree view's own roles lie
// below this one).
constexpr int PopulatedRole = Qt::UserRole + 16;

const QString kDisciplineTable = QStringLiteral("T_XK_MAJORCODE");

using text::trimBlanks;

// "code-description(memo)": the memo in brackets only when it holds more
// than blanks.
QString disciplineLabel(const QString &data, const QString &descr, const QString &memo)
{
    QString label = trimBlanks(data + QLatin1Char('-') + trimBlanks(descr));
    const QString m = trimBlanks(memo);
    if (!m.isEmpty())
        label += QLatin1Char('(') + m + QLatin1Char(')');
    return label;
}

// A DataStore on one of the discipline objects, read from the year's table
// on the work transaction.
std::unique_ptr<dw::DataStore> disciplineStore(const QString &object)
{
    auto ds = std::make_unique<dw::DataStore>();
    // A store whose data object cannot be set is returned with no transaction and no year binding.
    if (ds->setDataObject(object) != 1)
        return ds;
    ds->setTransObject(gtr_work);
    uf_binddstoyear(ds.get(), {kDisciplineTable}, gs_year, gtr_work);
    return ds;
}

} // namespace

uo_helptree::uo_helptree(QWidget *parent) : TreeView(parent)
{
    initCodeHelpResources();
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setExpandsOnDoubleClick(true);
    // Only a click gives the tree the focus (then Enter picks): activating the
    // popup never takes the focus out of the code-entry edit by itself.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QTreeWidget::itemExpanded, this, &uo_helptree::onItemExpanded);
}

uo_helptree::~uo_helptree() = default;

// --- Filling ------------------------------------------------------------------------

void uo_helptree::of_filltree(const QString &as_table, const QString &as_year, Transaction *atr_trans)
{
    if (trimBlanks(as_table) == kDisciplineTable) {
        setRootIsDecorated(true);
        auto major1 = disciplineStore(QStringLiteral("d_helpmajor1"));
        auto major2 = disciplineStore(QStringLiteral("d_helpmajor2"));
        major1->retrieve();
        for (int row = 1; row <= major1->rowCount(); ++row) {
            TreeViewItem item;
            item.data = major1->getItemString(row, QStringLiteral("xk_majorcode1"));
            item.label = disciplineLabel(item.data.toString(), major1->getItemString(row, QStringLiteral("xk_chdescr")),
                                         major1->getItemString(row, QStringLiteral("xk_memo")));
            // Each first-level row runs a second-level retrieve only to learn whether it has
            // children, which sets the expand mark. The rows themselves are read again in
            // itempopulate.
            item.children = major2->retrieve({item.data.toString()}) >= 1;
            insertItemLast(0, item);
        }
        return;
    }

    // The flat list, in the order the database gives the rows: no room kept
    // for expand marks that never come.
    setRootIsDecorated(false);
    const QString table = trimBlanks(as_table) + as_year;
    // The table name is checked before it is formatted into the SQL text. With no transaction or
    // statement the list stays empty.
    if (!atr_trans || !sqlsa || !schema::isPlainName(table))
        return;
    if (sqlsa->prepare(QStringLiteral("Select st_code, st_chdescr From %1").arg(table), atr_trans) == 0
        && sqlsa->open() == 0) {
        QVariantList r;
        while (sqlsa->fetch(r) == 0) {
            TreeViewItem item;
            item.data = r.value(0).toString();
            // Only the label is trimmed; item.data keeps the code as fetched, and doubleclicked
            // trims it when it writes.
            item.label = trimBlanks(r.value(0).toString()) + QLatin1Char('-') + trimBlanks(r.value(1).toString());
            insertItemLast(0, item);
        }
    }
    // Close runs whether or not prepare and open succeeded.
    sqlsa->close();
}

long uo_helptree::itempopulate(long handle)
{
    // Flat lists have no lazy levels, so expansion reads nothing for them.
    if (is_codetable != kDisciplineTable)
        return 0;
    auto major2 = disciplineStore(QStringLiteral("d_helpmajor2"));
    auto major3 = disciplineStore(QStringLiteral("d_helpmajor3"));
    TreeViewItem parent;
    if (getItem(handle, parent) != 1)
        return 0;
    const QString parentData = parent.data.toString();

    if (parent.level == 1) {
        const int n = major2->retrieve({parentData});
        parent.children = n >= 1;
        for (int row = 1; row <= major2->rowCount(); ++row) {
            TreeViewItem item;
            const QString data = trimBlanks(parentData + major2->getItemString(row, QStringLiteral("xk_majorcode2")));
            item.data = data;
            item.label = disciplineLabel(data, major2->getItemString(row, QStringLiteral("xk_chdescr")),
                                         major2->getItemString(row, QStringLiteral("xk_memo")));
            // A third-level retrieve takes the first three and the last two characters of the
            // combined code. For example, "12345" gives "123" and "45".
            item.children = major3->retrieve({data.left(3), data.right(2)}) >= 1;
            insertItemLast(handle, item);
        }
        // Writes the parent back so that its children flag follows what the retrieve actually
        // found.
        setItem(handle, parent);
    } else if (parent.level == 2) {
        const int n = major3->retrieve({parentData.left(3), parentData.right(2)});
        parent.children = n >= 1;
        for (int row = 1; row <= major3->rowCount(); ++row) {
            TreeViewItem item;
            const QString data = trimBlanks(parentData + major3->getItemString(row, QStringLiteral("xk_majorcode3")));
            item.data = data;
            item.label = disciplineLabel(data, major3->getItemString(row, QStringLiteral("xk_chdescr")),
                                         major3->getItemString(row, QStringLiteral("xk_memo")));
            // Third-level items are leaves and never expand.
            item.children = false;
            insertItemLast(handle, item);
        }
        setItem(handle, parent);
    }
    return 0;
}

// --- Picking ------------------------------------------------------------------------

long uo_helptree::doubleclicked(long handle)
{
    TreeViewItem item;
    if (getItem(handle, item) != 1)
        return 0;
    codehelp::CodeHelpHost *host = requireObject(idw_host, "uo_helptree.idw_host");
    dw::DataWindow *dw = requireObject(host->hostDataWindow(), "uo_helptree.idw_host");
    uo_helpsle_base *edit = requireObject(iuo_edit.data(), "uo_helptree.iuo_edit");
    const int row = dw->getRow();

    // Positions count bytes, as the labels were measured: the code, "-", then
    // the description.
    const QString label = trimBlanks(item.label);
    const QString data = item.data.toString();
    const int n = gbk::length(trimBlanks(data));

    if (is_codetable == kDisciplineTable) {
        // Only leaf codes can be picked: first-level items and any item with children leave the
        // edit and row untouched.
        if (item.level == 1 || item.children)
            return 0;
        // When no ASCII bracket is found, the 0xFF08 character is searched instead; Pos gives 0
        // when neither occurs.
        int p = gbk::pos(label, QStringLiteral("("));
        if (p == 0)
            p = gbk::pos(label, QString(QChar(0xFF08)));
        // Example: code "12345" gives n = 5, and label "12345-Math(x)" has "(" at 11. Mid from 7
        // for 11-5-2 = 4 bytes gives "Math". Without a bracket, everything after the dash is
        // shown.
        edit->setText(p == 0 ? gbk::mid(label, n + 2) : gbk::mid(label, n + 2, p - n - 2));
        // The code is padded with "00" and cut to 7 characters, so "12345" is stored as "1234500".
        dw->setItem(row, ii_col, (data + QStringLiteral("00")).left(7));
        return 0;
    }
    edit->setText(gbk::mid(label, n + 2));
    dw->setItem(row, ii_col, trimBlanks(data));
    return 0;
}

void uo_helptree::pick(long handle)
{
    // The edit is held before the event runs, so a pick that destroys the edit is noticed before
    // the keys are handed over.
    QPointer<uo_helpsle_base> edit = iuo_edit;
    // A runtime error in the pick abandons only the pick, and focus handling still follows.
    runtime::guarded([&] { doubleclicked(handle); });
    // The keys go back to the field the code was picked for: what is typed
    // next, Tab included, belongs to the page, not to the tree.
    if (edit && edit->isVisible() && hasFocus())
        ui::giveKeys(edit);
}

// --- Qt -----------------------------------------------------------------------------

void uo_helptree::onItemExpanded(QTreeWidgetItem *node)
{
    // PopulatedRole is set before populating, so a second expansion, even one raised during
    // population, never inserts the children twice.
    if (!node || node->data(0, PopulatedRole).toBool())
        return;
    const long handle = handleOf(node);
    TreeViewItem item;
    if (getItem(handle, item) != 1 || !item.children)
        return;
    node->setData(0, PopulatedRole, true);
    runtime::guarded([&] { itempopulate(handle); });
}

void uo_helptree::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The item under the cursor is taken before the base class handles the double click, which may
    // expand or collapse it.
    QTreeWidgetItem *node = itemAt(e->position().toPoint());
    TreeView::mouseDoubleClickEvent(e);
    if (node)
        pick(handleOf(node));
}

void uo_helptree::keyPressEvent(QKeyEvent *e)
{
    // Escape: the popup goes, the keys back in the field.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape dismisses only when this tree is the popup's current one; otherwise it falls
        // through to the base handling.
        if (auto *popup = qobject_cast<w_helptree_base *>(parentWidget()); popup && popup->iuo_curtree == this) {
            popup->of_dismiss();
            e->accept();
            return;
        }
    }
    // Enter picks the current item, which a click gave the tree along with the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        pick(handleOf(currentItem()));
        e->accept();
        return;
    }
    TreeView::keyPressEvent(e);
}
