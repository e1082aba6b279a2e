// A save or a delete killed (SIGKILL) at a random point, in a child process,
// leaves the project wholly as before or wholly as after; a project document
// is never gone while its rows remain. Run by hand with TESSALY_CRASH_KILLS=200
// for a longer trial.

#include "navfixture.h"
#include "support/tries.h"

#include "pubqeld/services/projectdoc.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cstdio>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace navtest;

namespace {

int kills()
{
    return triesFromEnvironment("TESSALY_CRASH_KILLS", 6);
}

} // namespace

class CrashTest : public NavTest
{
protected:
    // Runs body in a forked child on its own connection; the parent kills it
    // delayMs after the child reported ready, and reconnects.
    void runAndKill(const std::function<void()> &body, int delayMs)
    {
        ASSERT_EQ(work->disconnect(), 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (dbtest::connect(*work, QStringLiteral("QXWRK")) != 0)
                _exit(2);
            readyFd = fds[1];
            body();
            _exit(0);
        }
        close(fds[1]);
        char c = 0;
        ASSERT_EQ(read(fds[0], &c, 1), 1) << "the child never got ready";
        close(fds[0]);
        usleep(useconds_t(delayMs) * 1000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(dbtest::connect(*work, QStringLiteral("QXWRK")), 0);
    }
    void ready()
    {
        const char r = 'R';
        if (write(readyFd, &r, 1) != 1)
            _exit(3);
    }
    QStringList column(const QString &sql)
    {
        QStringList out;
        QList<QVariantList> rows;
        EXPECT_NE(work->selectRows(sql, {}, rows), -1) << sql.toStdString();
        for (const QVariantList &row : rows)
            out << row.value(0).toString();
        return out;
    }

    int readyFd = -1;
};

TEST_F(CrashTest, KilledSaveLeavesTheProjectWhole)
{
    addProject(QStringLiteral("P1"), QStringLiteral("0"), QStringLiteral("2005001"));
    ASSERT_EQ(work->execute(QStringLiteral(
                  "INSERT INTO T_XX_PARTICULAR2005 (XM_ID, XX_BRIEF, XX_ESTBKG) VALUES ('P1', '0', '0')")),
              0);
    ASSERT_EQ(work->commit(), 0);
    QSet<QString> generations;
    for (int k = 0; k < kills(); ++k) {
        runAndKill(
            [this] {
                build(QStringLiteral("4"));
                tree()->of_openxm(QStringLiteral("P1"));
                // Generation after generation until killed: every save writes
                // the same number into four tables and a number of award rows
                // that changes with it. The kill's clock starts once the first
                // generation is stored: on a loaded machine a kill could come
                // before any save had ended, every time.
                const int first = QRandomGenerator::global()->bounded(1, 1000000);
                for (int g = first;; ++g) {
                    const QString gen = QString::number(g);
                    dwOf("w_baseinfo")->setItem(1, "xm_name", gen);
                    dwOf("w_brief")->setItem(1, "xx_brief", gen);
                    dwOf("w_innovation")->setItem(1, "xx_invent", gen);
                    dw::DataWindow *awards = dwOf("w_award");
                    for (int row = 1; row <= 16; ++row) {
                        const bool filled = row <= 1 + g % 5;
                        awards->setItem(row, "sj_name", filled ? QVariant(gen) : QVariant());
                        awards->setItem(row, "sj_xmname", filled ? QVariant(gen) : QVariant());
                    }
                    if (!tree()->of_savexm())
                        _exit(4);
                    if (g == first)
                        ready();
                }
            },
            QRandomGenerator::global()->bounded(20, 400));
        const QStringList names = column(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005"));
        ASSERT_EQ(names.size(), 1);
        const QString g = names.first();
        generations.insert(g);
        EXPECT_EQ(column(QStringLiteral("SELECT XX_BRIEF FROM T_XX_PARTICULAR2005")), QStringList{g});
        if (g != QLatin1String("0")) {
            EXPECT_EQ(column(QStringLiteral("SELECT XX_INVENT FROM T_YY_APPLICATION2005")), QStringList{g});
            const QStringList awards = column(QStringLiteral("SELECT SJ_NAME FROM T_SJ_GETAWARD2005"));
            EXPECT_EQ(awards.size(), 1 + g.toInt() % 5) << g.toStdString();
            for (const QString &a : awards)
                EXPECT_EQ(a, g);
        }
        ASSERT_EQ(column(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    }
    EXPECT_GT(generations.size(), 1); // the saves did reach the database
}

TEST_F(CrashTest, KilledDeleteLeavesTheProjectWholeOrGone)
{
    int gone = 0, kept = 0;
    for (int k = 0; k < kills() * 2; ++k) {
        // The project, its rows and its document, as they were before.
        if (column(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005 WHERE XM_ID = 'P1'")).value(0)
            == QLatin1String("0")) {
            addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
            ASSERT_EQ(work->execute(QStringLiteral(
                          "INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES ('P1', 1, '人')")),
                      0);
            ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_FJ_CATALOG2005 (XM_ID) VALUES ('P1')")), 0);
            ASSERT_EQ(work->commit(), 0);
        }
        addProject(QStringLiteral("P2-%1").arg(k), QStringLiteral("乙"), QStringLiteral("2005009"));
        const QString doc = uf_projectdocpath(QStringLiteral("NR"), QStringLiteral("P1"));
        {
            QFile f(doc);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("doc");
        }
        runAndKill(
            [this] {
                build(QStringLiteral("4"));
                tree()->of_openxm(QStringLiteral("P1"));
                ready();
                tree()->of_deletexm();
                pause();
            },
            QRandomGenerator::global()->bounded(0, 60));
        const int base =
            column(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005 WHERE XM_ID = 'P1'")).value(0).toInt();
        const int men =
            column(QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN2005 WHERE XM_ID = 'P1'")).value(0).toInt();
        const int catalog =
            column(QStringLiteral("SELECT COUNT(*) FROM T_FJ_CATALOG2005 WHERE XM_ID = 'P1'")).value(0).toInt();
        EXPECT_TRUE((base == 1 && men == 1 && catalog == 1) || (base == 0 && men == 0 && catalog == 0))
            << base << men << catalog;
        if (base == 1) {
            EXPECT_TRUE(QFileInfo::exists(doc)) << "the document went before its rows";
            ++kept;
        } else {
            ++gone;
        }
        ASSERT_EQ(column(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    }
    std::printf("deletes killed before the commit: %d, after: %d\n", kept, gone);
}
