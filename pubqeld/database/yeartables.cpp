#include "pubqeld/database/yeartables.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/services/messageroute.h"

using schema::Table;

namespace {

enum class Outcome { Done, Existed, Failed };

// CREATE TABLE: a table that exists already is no failure on a re-run.
Outcome create(Transaction *tr, const Table &t, const QString &year)
{
    if (tr->executeImmediate(schema::createStatement(t, year)) == 0)
        return Outcome::Done;
    if (tr->SQLErrText.contains(QLatin1String("already exists"), Qt::CaseInsensitive))
        return Outcome::Existed;
    return Outcome::Failed;
}

// table: the year table that failed, or empty when the COMMIT did.
bool fail(Transaction *tr, const QString &table, const QString &year)
{
    const QString why = databaseFailureText(tr->SQLDBCode, tr->SQLErrText);
    tr->rollback();
    // The caller may have recorded the year before, and an earlier COMMIT here
    // made that permanent: a year whose tables are incomplete is not kept.
    if (tr->execute(QStringLiteral("DELETE FROM TB_ND_YEAR WHERE ND_YEAR = ?"), {year}) == 0)
        tr->commit();
    else
        tr->rollback();
    uf_messagebox(QStringLiteral("建立%1年度的数据表%2时出错：%3").arg(year, table, why));
    return false;
}

} // namespace

bool uf_inityeartable()
{
    Transaction *tr = requireObject(gtr_work, "gtr_work");
    const QString year = gs_year;
    if (!schema::isYearText(year)) {
        uf_messagebox(QStringLiteral("年度“%1”不是四位数字，不能建立该年度的数据表。").arg(year));
        return false;
    }
    // All or nothing: SQLite keeps CREATE TABLE inside the transaction, so one
    // COMMIT at the end makes the year whole, and a failure anywhere rolls
    // every table of this run back (a half-made year would look usable).
    const schema::Schema &s = schema::Schema::builtin();
    for (const Table &t : s.copiedTables()) {
        const Outcome o = create(tr, t, year);
        if (o == Outcome::Failed)
            return fail(tr, t.name + year, year);
        // An existing year table keeps its rows; only a new one is filled.
        if (o == Outcome::Done && tr->executeImmediate(schema::copyStatement(t, year)) != 0)
            return fail(tr, t.name + year, year);
    }
    for (const Table &t : s.tables(schema::TableSet::Project))
        if (create(tr, t, year) == Outcome::Failed)
            return fail(tr, t.name + year, year);
    if (tr->commit() != 0)
        return fail(tr, QString(), year);
    return true;
}
