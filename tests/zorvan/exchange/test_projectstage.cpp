// The staged document of an import and its recovery after an interruption:
// the move is finished when the work database holds the rows the note was
// written for, and dropped when it does not.

#include "exchangefixture.h"

#include "zorvan/exchange/projectstage.h"

using namespace exchangetest;

namespace {

class StageTest : public ExchangeTest
{
protected:
    QString doc() const { return a.path(QStringLiteral("/DAT/NR2004001.WRD")); }
    // A document staged for the rows the project holds now (or for other rows).
    void stage(const QByteArray &content, bool forTheseRows)
    {
        const QString source = env->root() + QStringLiteral("/restored.CPY");
        ASSERT_TRUE(writeFile(source, content));
        QByteArray print = exchange::projectFingerprint(a.work.get(), a.year, QStringLiteral("2004001"));
        ASSERT_FALSE(print.isEmpty());
        if (!forTheseRows)
            print = QByteArray(64, 'f');
        ASSERT_TRUE(exchange::stageDocument(source, QStringLiteral("NR"), QStringLiteral("2004001"), a.year, print,
                                            a.work->databaseFile()));
        EXPECT_FALSE(QFile::exists(source));
    }
};

TEST_F(StageTest, RecoveryFinishesOrDropsTheMove)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目"));
    const QByteArray old = readFile(doc());

    stage("new document", true);
    EXPECT_EQ(readFile(doc()), old);
    exchange::recoverPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("new document"));

    stage("never committed", false);
    exchange::recoverPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("new document"));

    // Moved already, only the note left: the note goes.
    stage("moved", true);
    ASSERT_EQ(::rename(QFile::encodeName(doc() + QStringLiteral(".staged")).constData(),
                       QFile::encodeName(doc()).constData()),
              0);
    exchange::recoverPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("moved"));

    // A note of another kind's work database waits for that database.
    stage("for kind 4 only", true);
    exchange::recoverPendingImports(b.work.get());
    EXPECT_TRUE(QFile::exists(doc() + QStringLiteral(".pending")));
    EXPECT_EQ(readFile(doc()), QByteArray("moved"));
    exchange::recoverPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("for kind 4 only"));

    // A staged copy without a note, and a note naming another folder's file.
    ASSERT_TRUE(writeFile(doc() + QStringLiteral(".staged"), "orphan"));
    ASSERT_TRUE(writeFile(a.path(QStringLiteral("/DAT/NRx.WRD.pending")), "NR\n../x\n2004\nabc\n"));
    exchange::recoverPendingImports(a.work.get());
    EXPECT_EQ(QDir(a.path(QStringLiteral("/DAT")))
                  .entryList({QStringLiteral("*.staged"), QStringLiteral("*.pending")}, QDir::Files),
              QStringList());
    EXPECT_EQ(readFile(doc()), QByteArray("for kind 4 only"));
}

// An import run settles the notes this process left without reading the
// folder; what an earlier run of the program left waits for the recovery
// that reads it (at the opening of the main and the import window).
TEST_F(StageTest, ARunSettlesTheNotesThisProcessLeft)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目"));
    stage("left by this run", true);
    const QString note = doc() + QStringLiteral(".pending"), staged = doc() + QStringLiteral(".staged");
    const QByteArray noteText = readFile(note);
    exchange::settleOwnPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("left by this run"));
    EXPECT_FALSE(QFile::exists(note));

    // The same files, as an earlier run of the program left them.
    ASSERT_TRUE(writeFile(staged, "left by an earlier run"));
    ASSERT_TRUE(writeFile(note, noteText));
    exchange::settleOwnPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("left by this run"));
    EXPECT_TRUE(QFile::exists(note));
    exchange::recoverPendingImports(a.work.get());
    EXPECT_EQ(readFile(doc()), QByteArray("left by an earlier run"));
    EXPECT_FALSE(QFile::exists(note));
}

TEST_F(StageTest, FingerprintFollowsTheRows)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目"));
    const QByteArray before = exchange::projectFingerprint(a.work.get(), a.year, QStringLiteral("2004001"));
    EXPECT_EQ(exchange::projectFingerprint(a.work.get(), a.year, QStringLiteral("2004001")), before);
    ASSERT_EQ(a.work->execute(QStringLiteral("UPDATE T_XY_MILEAGE2004 SET XY_ADDTAX = 2 WHERE XY_YEAR = '2002'")), 0);
    EXPECT_NE(exchange::projectFingerprint(a.work.get(), a.year, QStringLiteral("2004001")), before);
    a.work->rollback();
    EXPECT_EQ(exchange::projectFingerprint(a.work.get(), a.year, QStringLiteral("2004001")), before);
    EXPECT_TRUE(
        exchange::projectFingerprint(a.work.get(), QStringLiteral("20x4"), QStringLiteral("2004001")).isEmpty());
    EXPECT_TRUE(exchange::deleteStatements(QStringLiteral("1; DROP")).isEmpty());
    EXPECT_EQ(exchange::deleteStatements(a.year).size(), 14);
}

} // namespace
