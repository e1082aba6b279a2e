#pragma once
// The databases that the build seeded (build/installation/zorvan), and copies
// of them in a test's installation folder.

#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace seeded {

inline QString workDatabase(int kind)
{
    return QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/DAT/VNWRK%1.DB").arg(kind);
}

inline QString transferDatabase()
{
    return QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/FRM/DB.ORG");
}

// Copies a seeded database to target (writable); false when it is missing.
inline bool copyTo(const QString &source, const QString &target)
{
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        ADD_FAILURE() << "missing seeded database " << source.toStdString() << " (build target seed_databases)";
        return false;
    }
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace seeded

#include "support/dbfiles.h"
#include "support/fixture.h"

#include "platform/core/globals.h"
#include "platform/datawindow/definition.h"
#include "platform/db/transaction.h"
#include "pubqeld/database/yeartables.h"

namespace seeded {

// A DataWindow object definition kept as a JSON file beside the tests.
inline dw::Definition definitionFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QString error;
    const dw::Definition d = dw::Definition::fromJson(f.readAll(), &error);
    EXPECT_TRUE(d.isValid()) << error.toStdString();
    return d;
}

// A fresh copy of the seeded work database of the kind in the test's DAT
// folder, linked as QXWRK and connected as `work` (and gtr_work), with the
// year gs_year made (its row and its tables); beforeCommit runs before the
// year's work is committed.
inline void openYear(const TestEnvironment &env, int kind, Transaction *&work,
                     const std::function<void()> &beforeCommit = {})
{
    const QString file = env.installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind);
    ASSERT_TRUE(copyTo(workDatabase(kind), file));
    dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
    work = new Transaction;
    gtr_work = work;
    ASSERT_EQ(dbtest::connect(*work, QStringLiteral("QXWRK")), 0) << work->SQLErrText.toStdString();
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {gs_year}), 0);
    ASSERT_TRUE(uf_inityeartable());
    if (beforeCommit)
        beforeCommit();
    ASSERT_EQ(work->commit(), 0);
}

// Disconnects and deletes what openYear connected.
inline void closeYear(Transaction *&work)
{
    if (work)
        work->disconnect();
    delete work;
    work = nullptr;
    gtr_work = nullptr;
}

// Tests on a copy of the seeded work database of kind 4 with the tables of
// the year 2005, connected as gtr_work. completeYear() runs before the
// year's work is committed.
class YearTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        gs_year = QStringLiteral("2005");
        openYear(*env, 4, work, [this] { completeYear(); });
    }
    void TearDown() override
    {
        closeYear(work);
        TessalyTest::TearDown();
    }
    virtual void completeYear() {}

    Transaction *work = nullptr;
};

} // namespace seeded
