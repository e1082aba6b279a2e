// The section tree's project routines that write: save and delete. Each is
// one transaction under a savepoint on gtr_work: a failure undoes only its own
// statements (a list page's delete sent before stays pending for the next
// COMMIT), every page keeps its edits pending (updates keep their flags, which
// are reset only after the COMMIT), and the project document goes only after
// the COMMIT.

#include "zorvan/navigation/uo_xm_dirtree.h"

#include "platform/core/globals.h"
#include "platform/core/logging.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/datawindow/transactionguard.h"
#include "platform/db/dialect.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_public_function.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/navigation/leftovers.h"
#include "zorvan/navigation/projectrows.h"
#include "zorvan/navigation/sections.h"
#include "zorvan/shell/lookup.h"

#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>

#include <cerrno>

namespace {
const QString XM_ID = QStringLiteral("xm_id");
using shell::baseInfo;

bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

bool isYear(const QString &year)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    return re.match(year).hasMatch();
}

dw::DataWindow *controlOf(const kinds::PageControl &c)
{
    return shell::dataWindow(QString::fromLatin1(c.page), QString::fromLatin1(c.control));
}

// Removes, from the last row up, the rows whose named columns are not all
// filled (null or empty; blanks count as filled).
void dropUnfilledRows(dw::DataWindow *dw, const QStringList &columns)
{
    for (int row = dw->rowCount(); row >= 1; --row) {
        for (const QString &c : columns) {
            if (dw->getItemString(row, c).isEmpty()) {
                dw->deleteRow(row);
                break;
            }
        }
    }
}

// Why the last statement on gtr_work failed, as the user is told it.
QString databaseText()
{
    return gtr_work ? databaseFailureText(gtr_work->SQLDBCode, gtr_work->SQLErrText) : QString();
}

// The base page's rows a save writes: as a rule the current project's only.
QList<int> changedRows(dw::DataWindow *base)
{
    QList<int> rows;
    const dw::DataStore *store = base->dataStore();
    for (int row = 1; row <= base->rowCount(); ++row)
        if (store->getRowStatus(row) != dw::RowStatus::NotModified)
            rows << row;
    return rows;
}

// After the COMMIT, the base page as a full read would give it: the one
// project's row the save wrote is read again and put in its place (the save
// writes no other project's row); anything else reads the page again whole.
void refreshProjects(dw::DataWindow *base, const QList<int> &written)
{
    if (written.isEmpty())
        return;
    if (written.size() != 1 || !navigation::refreshProjectRow(base, written.first()))
        base->retrieve();
}
// The project's document, found at the opening, went before the save
// (removed by hand or by another program): it is made again from the kind's
// template, as a new project's is, so that the stored project has its
// document again. The text of the box that tells the user so.
QString remakeDocument(const kinds::AwardKind &kind, const QString &id, const QString &doc)
{
    qCWarning(lcDb) << "project document gone at a save:" << doc;
    const QString source = paths::join(uf_getsubpath(QStringLiteral("QELD")), kind.templatePath);
    const QString text = QStringLiteral("项目文档不存在：") + uf_projectdocname(kind.docPrefix, id)
                         + QStringLiteral("\n项目数据已保存，");
    // Protected: a document that came back in the meantime stays.
    if (gnv_pubfunc.of_copyfile(source, doc, true))
        return text + QStringLiteral("项目文档已按模板重新建立，原有内容已丢失。");
    const int why = errno;
    return text + uf_projectdocnotmade(source, why);
}
} // namespace

bool uo_xm_dirtree::passLimits(const kinds::AwardKind &kind)
{
    for (const QString &page : kind.limited) {
        const kinds::ListFacts &l = *kinds::listOfPage(page);
        dw::DataWindow *dw = controlOf({l.page, "dw_work"});
        if (dw->acceptText() != 1)
            return false;
        // The largest number of the list, not only the current row's: a row
        // over the limit elsewhere in the list must not slip through.
        std::optional<double> largest;
        for (int row = 1; row <= dw->rowCount(); ++row) {
            const std::optional<double> n = dw->getItemNumber(row, QString::fromLatin1(l.numberColumn));
            if (n && (!largest || *n > *largest))
                largest = n;
        }
        if (!kinds::passLimit(l.limit, largest ? std::optional<qint64>(static_cast<qint64>(*largest)) : std::nullopt))
            return false;
    }
    return true;
}

bool uo_xm_dirtree::passExperts(const kinds::AwardKind &kind)
{
    // The experts' names, joined into xm_recomspec, must fit its column: the
    // save says so as the experts' own check does, not with the bare error of
    // a row the database refuses.
    if (!kind.pagesOpened.contains(QStringLiteral("w_specadv")))
        return true;
    dw::DataWindow *base = baseInfo();
    const QString column = QStringLiteral("xm_recomspec");
    const int c = base->dataStore()->columnIndex(column);
    const int row = base->getRow();
    if (c == 0 || row < 1
        || !db::dialect::exceedsWidth(base->getItemString(row, column), base->dataStore()->column(c).width()))
        return true;
    ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("推荐专家姓名合计不能超过60个字节!"), ui::Icon::Exclamation,
                   ui::Buttons::OK);
    if (Window *experts = shell::find(QStringLiteral("w_specadv")))
        showPage(experts);
    return false;
}

bool uo_xm_dirtree::writeProject(const kinds::AwardKind *kind, QString &id, QList<dw::DataWindow *> &written,
                                 QList<int> &baseRows)
{
    dw::DataWindow *base = baseInfo();
    if (base->acceptText() != 1)
        return false;
    baseRows = changedRows(base);
    if (base->update(true, false) != 1)
        return false;
    written << base;
    id = base->getItemString(base->getRow(), XM_ID);
    if (!kind)
        return true;

    using R = kinds::SaveRule;
    for (const kinds::SaveStep &s : kind->saves) {
        dw::DataWindow *dw = controlOf(s.control);
        if (s.rule != R::Plain && s.rule != R::SingleRowAccepted && dw->acceptText() != 1)
            return false;
        if (s.rule == R::AwardsGrid)
            dropUnfilledRows(dw, {QStringLiteral("sj_xmname"), QStringLiteral("sj_name")});
        else if (s.rule == R::PatentGrid)
            dropUnfilledRows(dw, {QStringLiteral("cq_name")});
        else if ((s.rule == R::SingleRow || s.rule == R::SingleRowAccepted) && dw->rowCount() == 1
                 && blank(dw->getItemString(1, QString::fromLatin1(s.nameColumn))))
            continue; // the blank first row of a new project is not stored
        if (dw->update(s.rule != R::Plain, false) != 1)
            return false;
        written << dw;
    }
    return true;
}

bool uo_xm_dirtree::of_savexm()
{
    m_lastSaveStored = false;
    if (!gb_editmode)
        return true;
    dw::DataWindow *base = baseInfo();
    if (base->rowCount() == 1 && base->getItemString(1, XM_ID).isEmpty())
        return true; // the year has no project yet

    if (heldTextRefused())
        return false;
    const kinds::AwardKind *kind = kinds::awardKind(gs_awardtype);
    if (kind && !passLimits(*kind))
        return false;
    if (!of_checkxm()) {
        shell::showPageTurner();
        return false;
    }
    if (kind && !passExperts(*kind))
        return false;

    QString id;
    QList<dw::DataWindow *> written;
    QList<int> baseRows;
    {
        dw::SavepointGuard guard(gtr_work);
        // An Update the database refuses was told by the page's own dberror.
        if (!writeProject(kind, id, written, baseRows))
            return false;
        if (guard.commit() != 0) {
            ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("项目数据保存失败，数据未写入：") + databaseText(),
                           ui::Icon::StopSign, ui::Buttons::OK);
            return false;
        }
    }
    m_lastSaveStored = true;
    // The rows are stored; a document gone since the opening is not passed
    // over: made again, told once the project is open again, and the save
    // not done, so that the road that saved first stops there.
    QString lost;
    if (kind && !m_openedDocument.isNull() && m_openedDocument == uf_projectdocpath(kind->docPrefix, id)
        && !QFileInfo::exists(m_openedDocument))
        lost = remakeDocument(*kind, id, m_openedDocument);
    for (dw::DataWindow *dw : written)
        dw->resetUpdate();

    refreshProjects(base, baseRows);
    of_openxm(id);
    updateListItem();
    shell::showPageTurner();
    if (!lost.isNull()) {
        ui::messageBox(uf_getdwmessagetitle(), lost, ui::Icon::StopSign, ui::Buttons::OK);
        return false;
    }
    return true;
}

QList<dw::DataWindow *> uo_xm_dirtree::savedControls() const
{
    QList<dw::DataWindow *> controls{baseInfo()};
    if (const kinds::AwardKind *kind = kinds::awardKind(gs_awardtype))
        for (const kinds::SaveStep &s : kind->saves)
            controls << controlOf(s.control);
    return controls;
}

QList<QStringList> uo_xm_dirtree::projectContents() const
{
    // Texts, so that a value written again as it was (a row numbered anew, a
    // code looked up again) or a null that became empty is no change.
    QList<QStringList> contents;
    for (dw::DataWindow *dw : savedControls()) {
        // The base page holds every project of the year; a save writes the
        // current one's row.
        const bool base = contents.isEmpty();
        const int first = base ? dw->getRow() : 1, last = base ? dw->getRow() : dw->rowCount();
        QStringList texts;
        const int columns = dw->dataStore()->columnCount();
        for (int row = qMax(first, 1); row <= last; ++row)
            for (int c = 1; c <= columns; ++c)
                texts << dw->getItemString(row, c);
        contents << texts;
    }
    return contents;
}

bool uo_xm_dirtree::hasUnsavedChanges() const
{
    const dw::DataStore *projects = baseInfo()->dataStore();
    for (int row = 1; row <= projects->rowCount(); ++row)
        if (projects->getRowStatus(row) == dw::RowStatus::NewModified)
            return true; // a new project, not stored yet
    for (dw::DataWindow *dw : savedControls())
        if (dw->textPending())
            return true;
    return projectContents() != m_openedContents;
}

void uo_xm_dirtree::dropUnsavedDocuments()
{
    // A new project is stored by its first save; one never saved leaves only
    // the document copied from the template at its creation.
    const kinds::AwardKind *kind = kinds::awardKind(gs_awardtype);
    if (!kind)
        return;
    const dw::DataStore *projects = baseInfo()->dataStore();
    for (int row = 1; row <= projects->rowCount(); ++row)
        if (projects->getRowStatus(row) == dw::RowStatus::NewModified)
            leftovers::removeUnnamedDocument(kind->docPrefix, projects->getItemString(row, XM_ID));
}

bool uo_xm_dirtree::clearProject(const kinds::AwardKind *kind, const QString &id, QList<dw::DataWindow *> &written,
                                 QString &failure)
{
    if (kind) {
        for (const kinds::ClearStep &c : kind->clears) {
            dw::DataWindow *dw = controlOf(c.control);
            if (c.rule == kinds::ClearRule::CurrentRow) {
                dw->deleteRow(0);
            } else if (auto *entry = qobject_cast<dataentry::EntryDataWindow *>(dw)) {
                entry->of_deleteallrows();
            } else {
                for (int row = dw->rowCount(); row >= 1; --row)
                    dw->deleteRow(row);
            }
            if (dw->update(true, false) != 1) {
                failure = databaseText();
                return false;
            }
            written << dw;
        }
    }

    // Every project table of the year, rows of this id however padded; the id
    // is bound, never part of the statement.
    if (!isYear(gs_year)) {
        failure = QStringLiteral("gs_year: ") + gs_year;
        return false;
    }
    for (const QString &table : navigation::projectTables()) {
        if (requireObject(gtr_work, "gtr_work")
                ->execute(QStringLiteral("DELETE FROM %1%2 WHERE TRIM(XM_ID) = ?").arg(table, gs_year), {id.trimmed()})
            != 0) {
            failure = databaseText();
            return false;
        }
    }
    return true;
}

void uo_xm_dirtree::deleteDocument(const kinds::AwardKind *kind, const QString &id)
{
    if (!kind)
        return;
    const QString file = uf_projectdocpath(kind->docPrefix, id);
    if (file.isNull())
        return; // an id that names no plain file names no document
    // Documents are named by id alone: another year of this database that
    // still holds the project still needs its document. Only reads that
    // succeed and find no other year let it go; a failed read keeps it.
    Transaction *tr = requireObject(gtr_work, "gtr_work");
    QList<QVariantList> years;
    if (tr->selectRows(QStringLiteral("SELECT ND_YEAR FROM TB_ND_YEAR"), {}, years) == -1) {
        qCWarning(lcDb) << "project document" << file << "kept: the years could not be read:" << tr->SQLErrText;
        return;
    }
    for (const QVariantList &row : years) {
        const QString y = row.value(0).toString().trimmed();
        if (y == gs_year || !isYear(y))
            continue;
        QVariantList n;
        if (tr->selectInto(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO%1 WHERE TRIM(XM_ID) = ?").arg(y),
                           {id.trimmed()}, n)
            != 0) {
            qCWarning(lcDb) << "project document" << file << "kept: the year" << y
                            << "could not be read:" << tr->SQLErrText;
            return;
        }
        if (n.value(0).toLongLong() > 0)
            return;
    }
    // Kinds 2 to 4 share the prefix: a project of another kind with this id
    // names the same document in its own database.
    const auto unnamed = leftovers::unnamedIds(kind->docPrefix, {id});
    if (!unnamed || !unnamed->contains(id.trimmed()))
        return;
    if (kind->projectForm)
        gnv_pubfunc.of_delete(file); // a read-only document stays
    else
        gnv_pubfunc.of_deletefile(file, false);
}

int uo_xm_dirtree::of_deletexm()
{
    // The project goes with what was typed into it and not taken: a refused
    // text left in a cell was otherwise taken, and refused again, into the
    // row the page showed next.
    for (dw::DataWindow *dw : savedControls())
        dw->dropPendingText();
    dw::DataWindow *base = baseInfo();
    const kinds::AwardKind *kind = kinds::awardKind(gs_awardtype);
    const int row = base->getRow();
    const QString id = base->getItemString(row, XM_ID); // as stored

    QString next;
    int count = 0;
    QString failure;
    QList<dw::DataWindow *> written;
    bool done = false;
    {
        dw::SavepointGuard guard(gtr_work);
        if (base->rowCount() == 1) {
            base->deleteRow(1);
            next = gs_guid;
            count = 0;
        } else {
            base->deleteRow(row);
            next = of_getcurxmid();
            count = base->rowCount();
        }
        if (base->update(true, false) != 1) {
            failure = databaseText();
        } else {
            written << base;
            if (clearProject(kind, id, written, failure)) {
                if (guard.commit() == 0)
                    done = true;
                else
                    failure = databaseText();
            }
        }
    }

    if (!done) {
        ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("删除项目失败，项目数据未作改动：") + failure,
                       ui::Icon::StopSign, ui::Buttons::OK);
        // Back to the project as stored.
        base->retrieve();
        of_openxm(id.trimmed());
        return -1;
    }

    for (dw::DataWindow *dw : written)
        dw->resetUpdate();
    base->retrieve();
    deleteDocument(kind, id);
    // No project left: none is current, so the pages' first rows take the
    // start-up id the next new project will have, not the deleted one's.
    if (count == 0)
        is_xmid = QString(QLatin1String(""));
    of_openxm(next);
    shell::mainControl<QLabel>(QStringLiteral("st_xmnum"))->setText(QStringLiteral("项数:") + QString::number(count));
    return count;
}
