#pragma once
// The code look-up tests work on a copy of a seeded work database with the
// tables of the year 2005, connected as gtr_work.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "pubqeld/database/yeartables.h"

namespace codehelptest {

class CodeHelpDb : public seeded::YearTest
{
protected:
    void exec(const QString &sql, const QVariantList &params = {})
    {
        ASSERT_EQ(work->execute(sql, params), 0) << sql.toStdString() << ": " << work->SQLErrText.toStdString();
    }
    QVariant one(const QString &sql, const QVariantList &params = {})
    {
        QVariantList row;
        EXPECT_EQ(work->selectInto(sql, params, row), 0) << sql.toStdString() << ": " << work->SQLErrText.toStdString();
        return row.value(0);
    }
    // A discipline row of the year (group 230, the group of kind 4).
    void addDiscipline(const char *c1, const char *c2, const char *c3, const QString &descr, const QVariant &memo = {})
    {
        exec(QStringLiteral("INSERT INTO T_XK_MAJORCODE2005 (XK_GRPNO, XK_MAJORCODE1, XK_MAJORCODE2, "
                            "XK_MAJORCODE3, XK_CHDESCR, XK_MEMO) VALUES ('230', ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(c1), QString::fromLatin1(c2), QString::fromLatin1(c3), descr, memo});
    }
};

} // namespace codehelptest
