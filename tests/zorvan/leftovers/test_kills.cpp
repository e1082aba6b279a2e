// The real program killed (SIGKILL) at a random moment of a delete or of a
// new project, then started again: after each next start no project document
// is left that no project names, a project whose rows stayed keeps its
// document, and the user's files beside them (some named almost as the
// program's own) are untouched. ctest runs a few kills of each;
// TESSALY_CRASH_KILLS sets another number (the figures: 100).

#include "leftoverfixture.h"
#include "support/tries.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>

using namespace journey;
using namespace leftovertest;

namespace {

int kills()
{
    return triesFromEnvironment("TESSALY_CRASH_KILLS", 4);
}

class Kills : public JourneyTest
{
protected:
    Kills() : JourneyTest(1) {}

    QString dat(const QString &name) const { return env->installFolder() + QStringLiteral("/DAT/") + name; }
    QStringList documents() const
    {
        return QDir(env->installFolder() + QStringLiteral("/DAT")).entryList({QStringLiteral("ZG*.WRD")});
    }
    void plantUserFiles()
    {
        for (const char *n : {"DAT/notes.txt", "DAT/.ZGKILL.WRD.abc12", "DAT/ZGKILL.WRD.abc123", "DAT/.mine.abc123",
                              "DAT/BJKILL.WRD", "DAT/zgkill.WRD", "DAT/ZGKILL.wrd", "DAT/ZGKILL.WRD.bak",
                              "EXP/.mine.DAT.abc123", "EXP/mine.DAT", "IMP/.ZG.DAT.abc123", "IMP/notes.txt"})
            ASSERT_NO_FATAL_FAILURE(m_user.add(env->installFolder() + QLatin1Char('/') + QLatin1String(n)));
        m_user.snapshot();
    }
    // Logs in (the start's sweep runs before the main window) and checks what
    // the last kill left.
    void startAndCheck(ProgramDriver &p)
    {
        ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
        EXPECT_EQ(unnamedDocuments(*env), QStringList());
    }
    void killAfter(ProgramDriver &p, qint64 us)
    {
        QThread::usleep(static_cast<unsigned long>(us));
        ASSERT_EQ(::kill(pid_t(p.pid()), SIGKILL), 0);
        p.waitExit(10000);
    }
    // Stored as the program stores a project, with its document.
    void storedProject(const QString &id)
    {
        if (!projectExists(*env, QStringLiteral("ZG"), id)) {
            ASSERT_TRUE(
                sqlExec(workDb(*env, 1), QStringLiteral("INSERT INTO %1 (XM_ID, XM_GUID, XM_NAME, JZ_AWARDSORTCODE) "
                                                        "VALUES ('%2', '%2', '删除', '1')")
                                             .arg(tableOf("T_XM_BASEINFO"), id)));
        }
        if (!QFileInfo::exists(dat(QStringLiteral("ZG") + id + QStringLiteral(".WRD")))) {
            ASSERT_TRUE(QFile::copy(env->installFolder() + QStringLiteral("/FRM/BK1.ORG"),
                                    dat(QStringLiteral("ZG") + id + QStringLiteral(".WRD"))));
        }
    }
    void finish(const char *road, int leftBefore, int runs)
    {
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(startAndCheck(p));
        ASSERT_NO_FATAL_FAILURE(quit(p));
        EXPECT_EQ(m_user.touched(), QStringList()) << "of " << m_user.size();
        std::printf("%s: %d kills, %d left a document no project names, 0 after the next start; user files "
                    "touched: %d of %d\n",
                    road, runs, leftBefore, int(m_user.touched().size()), m_user.size());
        RecordProperty("left_before_next_start", leftBefore);
    }

    UserFiles m_user;
    QRandomGenerator m_rng{QRandomGenerator::global()->generate()};
};

TEST_F(Kills, KilledDeleteLeavesNoDocumentWithoutItsProjectAfterTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(plantUserFiles());
    {
        ProgramDriver p; // the year's tables
        ASSERT_NO_FATAL_FAILURE(startAndCheck(p));
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }
    const QString id = QStringLiteral("KILL-DEL");
    const QString doc = dat(QStringLiteral("ZG") + id + QStringLiteral(".WRD"));
    qint64 window = 0; // how long a whole delete takes, in microseconds
    int left = 0;
    for (int k = 0; k <= kills(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(storedProject(id));
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(startAndCheck(p));
        ASSERT_TRUE(p.answer({1}));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(tool(p, "uo_delete"));
        if (k == 0) {
            // A whole delete first: its time sets the kills' moments.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !projectExists(*env, QStringLiteral("ZG"), id) && !QFileInfo::exists(doc); }, 20000));
            window = t.nsecsElapsed() / 1000;
            ASSERT_NO_FATAL_FAILURE(quit(p));
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(killAfter(p, m_rng.bounded(window * 12 / 10 + 1)));
        const bool rows = projectExists(*env, QStringLiteral("ZG"), id);
        if (rows) {
            EXPECT_TRUE(QFileInfo::exists(doc)) << "the document went before its rows";
        }
        left += !unnamedDocuments(*env).isEmpty();
    }
    finish("delete", left, kills());
}

TEST_F(Kills, KilledNewProjectLeavesNoTemplateCopyAfterTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(plantUserFiles());
    qint64 window = 0; // how long until the template copy is made, in microseconds
    int left = 0;
    for (int k = 0; k < kills(); ++k) {
        SCOPED_TRACE(k);
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(startAndCheck(p));
        const int before = int(documents().size());
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(tool(p, "uo_add"));
        if (k == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return documents().size() > before; }, 20000));
            window = t.nsecsElapsed() / 1000;
        }
        ASSERT_NO_FATAL_FAILURE(killAfter(p, k == 0 ? 0 : m_rng.bounded(window * 15 / 10 + 1)));
        left += !unnamedDocuments(*env).isEmpty();
    }
    finish("new project", left, kills());
}

} // namespace
