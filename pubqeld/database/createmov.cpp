/*
 * Creates the older project tables on gtr_work, one immediate statement per table of the Older
 * set, each named with the suffix appended.
 */
#include "pubqeld/database/createmov.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "pubqeld/database/schema.h"

#include <QRegularExpression>

void uf_createmov(const QString &suffix)
{
    Transaction *tr = requireObject(gtr_work, "gtr_work");
    // The suffix becomes part of ten table names: name characters only.
    static const QRegularExpression nameChars(QStringLiteral("^[A-Za-z0-9_]*$"));
    // An empty suffix passes and creates the tables under their bare names; any other character
    // creates nothing and reports nothing.
    if (!nameChars.match(suffix).hasMatch())
        return;
    for (const schema::Table &t : schema::Schema::builtin().tables(schema::TableSet::Older))
        tr->executeImmediate(schema::createStatement(t, suffix));
}

void uf_createmov() {}
