#include "zorvan/lists/listpage.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/transactionguard.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/codehelp/pageorder.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/messageroute.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/sections/sectiontree.h"

#include <QAbstractButton>
#include <QLabel>

static void initListResources()
{
    // The layers are static libraries: the objects must be pulled in by name.
    Q_INIT_RESOURCE(lists);
}

namespace lists {

namespace {
const kinds::ListFacts &listFacts(const char *page)
{
    const kinds::ListFacts *facts = kinds::listOfPage(QLatin1String(page));
    if (!facts)
        qFatal("%s is not a list page", page);
    return *facts;
}
} // namespace

ListPage::ListPage(const char *page) : m_def(listFacts(page))
{
    static const bool loaded = (initListResources(), true);
    Q_UNUSED(loaded);
}

void ListPage::wire()
{
    connect(cb_add, &QAbstractButton::clicked, this, [this] { runtime::guarded([this] { cb_add_clicked(); }); });
    connect(cb_save, &QAbstractButton::clicked, this, [this] { runtime::guarded([this] { cb_save_clicked(); }); });
    connect(cb_delete, &QAbstractButton::clicked, this, [this] { runtime::guarded([this] { cb_delete_clicked(); }); });
    // Runs after the framework's own end of retrieval; when that fails the
    // signal is not raised and these steps are skipped.
    connect(dw_work, &dw::DataWindow::retrieveendEvent, this, [this](int, long &) { afterRetrieve(); });
}

void ListPage::onOpen()
{
    w_datawindow_prompt::onOpen();
    const QString id = sections::treeXmid();
    headingBeforeBinding();
    sections::setUpWork(dw_work, QString::fromLatin1(m_def.stem), {QString::fromLatin1(m_def.table)}, this);
    oneRowAtATime();
    dw_work->retrieve({id});
    headingAfterRetrieve();
}

QList<Number> ListPage::numbers() const
{
    QList<Number> out;
    const QString column = QString::fromLatin1(m_def.numberColumn);
    for (int row = 1; row <= dw_work->rowCount(); ++row)
        out << wholeNumber(dw_work->getItemNumber(row, column));
    return out;
}

qint64 ListPage::nextNumber() const
{
    return nextFreeNumber(numbers());
}

Number ListPage::largestNumber() const
{
    Number largest;
    for (const Number &n : numbers())
        if (n && (!largest || *n > *largest))
            largest = n;
    return largest;
}

QString ListPage::plainLabel() const
{
    return kinds::listLabel(className());
}

void ListPage::headingFromLabel(QLabel *heading) const
{
    const QString text = plainLabel();
    if (!text.isEmpty())
        heading->setText(text);
}

void ListPage::summaries()
{
    if (kinds::summarises(className()))
        writeSummaries();
}

QString ListPage::refreshHeadingText() const
{
    return kinds::refreshHeading(className());
}

bool ListPage::passLimit(const Number &number) const
{
    return kinds::passLimit(m_def.limit, number);
}

void ListPage::renumber()
{
    const QString column = QString::fromLatin1(m_def.numberColumn);
    for (int row = 1; row <= dw_work->rowCount(); ++row) {
        const Number n = wholeNumber(dw_work->getItemNumber(row, column));
        // A number already right is not written again, so that opening a
        // project leaves its rows unchanged.
        if (!n || *n != row)
            dw_work->setItem(row, column, row);
    }
}

void ListPage::afterRetrieve()
{
    if (renumbers())
        renumber();
    wf_refreshtree();
    QString id = sections::treeXmid();
    if (!id.isNull() && id.isEmpty())
        id = gs_guid;
    if (dw_work->rowCount() == 0) {
        // The first row is numbered 1 on every list: a row without a number
        // would be refused by the table's key when the project is saved.
        const int row = dw_work->insertRow(0);
        dw_work->setItem(row, QStringLiteral("xm_id"), id.isNull() ? QVariant() : QVariant(id));
        dw_work->setItem(row, QString::fromLatin1(m_def.numberColumn), 1);
    }
    summaries();
}

void ListPage::wf_refreshtree()
{
    uo_xm_dirtree *tree = sections::dirTree();
    // Read before the tree changes: the deletes below may move the selection.
    Window *shown = tree->iw_current && !tree->iw_current->isClosed() ? tree->iw_current.data() : nullptr;
    long &chapter = *tree->chapterHandle(m_def.chapter);
    const long previous = tree->findItem(TreeView::Navigation::PreviousTreeItem, chapter);
    tree->deleteItem(chapter);

    const QString key = QString::fromLatin1(m_def.key);
    TreeView::TreeViewItem item;
    item.data = key;
    item.label = plainLabel();
    if (QLabel *heading = refreshHeading(); heading && !refreshHeadingText().isNull())
        heading->setText(refreshHeadingText());
    const long fresh = tree->insertItem(0, previous, item);
    chapter = fresh;
    if (shown == this)
        tree->selectItem(fresh);

    const int count = dw_work->rowCount();
    if (count == 0 && !turnerWhenEmpty())
        return;

    TreeView::TreeViewItem chapterItem;
    tree->getItem(fresh, chapterItem);
    const QList<Number> list = numbers();
    const int width = labelWidth(list);
    const QString name = QString::fromLatin1(m_def.nameColumn);
    for (int row = 1; row <= count; ++row) {
        TreeView::TreeViewItem rowItem;
        rowItem.data = key;
        rowItem.label = rowLabel(list.at(row - 1), dw_work->getItemString(row, name), width);
        tree->insertItemSort(fresh, rowItem);
    }
    if (count > 0) {
        chapterItem.label = plainLabel() + QLatin1Char('(') + QString::number(count) + QLatin1Char(')');
        chapterItem.children = true;
    } else {
        chapterItem.label = plainLabel();
        chapterItem.children = false;
    }
    tree->setItem(fresh, chapterItem);

    if (w_loadon *turner = windows::var<w_loadon>(); turner && !turner->isClosed())
        turner->ue_show();
    else
        windows::open<w_loadon>(tree->window());
}

namespace {

// The first field of the current row in the page's tab order (read-only
// ones passed over; a coded column's field is its code-entry edit), named
// as the one to have the keys.
void nameFirstField(uo_datawindow_base *dw)
{
    int first = 0;
    for (int i = 1; i <= dw->ii_colcount; ++i) {
        const stru_column &r = dw->istr_column[i];
        const int order = codehelp::orderNumber(r.taborder);
        if (order > 0 && r.onlyread != u"Y"
            && (first == 0 || order < codehelp::orderNumber(dw->istr_column[first].taborder)))
            first = i;
    }
    if (first > 0 && dw->istr_column[first].helpsle) {
        ui::giveKeys(dw->istr_column[first].helpsle);
        return;
    }
    if (first > 0)
        dw->setColumn(first);
    dw->setFocusToControl();
}

} // namespace

void ListPage::cb_add_clicked()
{
    const QString id = sections::treeXmid();
    if (dw_work->of_checkrows() == 1)
        return;
    wf_refreshtree();
    const qint64 number = nextNumber();
    if (!passLimit(number))
        return;
    const int row = dw_work->insertRow(0);
    dw_work->setItem(row, QStringLiteral("xm_id"), id.isNull() ? QVariant() : QVariant(id));
    dw_work->setItem(row, QString::fromLatin1(m_def.numberColumn), number);
    dw_work->scrollToRow(row);
    // The new row is what the user fills next, as a new project's number is.
    nameFirstField(dw_work);
}

void ListPage::cb_save_clicked()
{
    dw_work->acceptText();
    // The largest number of the list: a row over the limit that is not the
    // current one must not pass either. Refused, the cursor goes to that
    // rank, to be corrected there.
    const QList<Number> all = numbers();
    const Number largest = largestNumber();
    if (!passLimit(largest)) {
        const int row = int(all.indexOf(largest)) + 1;
        if (row != dw_work->getRow())
            dw_work->scrollToRow(row);
        dw_work->setColumn(QString::fromLatin1(m_def.numberColumn));
        ui::giveKeys(dw_work);
        return;
    }
    if (dw_work->of_checkrows() == 1)
        return;
    wf_refreshtree();
    summaries();
}

void ListPage::cb_delete_clicked()
{
    // 删除(D) by its key leaves the keys in the cell, where a click takes
    // them away: the text typed there is taken first all the same, so that
    // the question names the row, and a refused one stops the delete.
    if (dw::DataWindow *held = dw::DataWindow::holdingKeys(this); held && held->acceptText() < 0)
        return;
    const int row = dw_work->getRow();
    const QString name = dw_work->getItemString(row, QString::fromLatin1(m_def.nameColumn)).trimmed();
    const QString id = sections::treeXmid();
    if (!name.isEmpty() && askDelete(name) == 2)
        return;
    if (dw_work->deleteRow(row) != 1)
        return;

    // The list's changes go to the database uncommitted, under a savepoint:
    // when the database refuses them, only they are undone and the list keeps
    // every edit, the deleted row put back where it stood.
    dw::SavepointGuard guard(gtr_work);
    if (dw_work->update(true, false) != 1) {
        guard.rollback();
        dw::DataStore *store = dw_work->dataStore();
        const int deleted = store->deletedCount();
        if (deleted > 0)
            store->rowsMove(deleted, deleted, dw::Buffer::Delete, store, row, dw::Buffer::Primary);
        dw_work->scrollToRow(row);
        return;
    }
    if (guard.release() != 0) {
        dw::DataStore *store = dw_work->dataStore();
        const int deleted = store->deletedCount();
        if (deleted > 0)
            store->rowsMove(deleted, deleted, dw::Buffer::Delete, store, row, dw::Buffer::Primary);
        return;
    }
    dw_work->resetUpdate();
    dw_work->retrieve({id});
}

} // namespace lists
