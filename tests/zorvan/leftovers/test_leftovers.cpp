// What an interrupted or abandoned run left goes at the next start, and only
// that: the real program on a fresh installation, files planted in its
// folders as a killed run and the user would leave them.

#include "leftoverfixture.h"
#include "support/kindname.h"

#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace journey;
using namespace leftovertest;

namespace {

class Leftovers : public JourneyTest
{
protected:
    Leftovers() : JourneyTest(2) {}
    QString dat(const QString &name) const { return env->installFolder() + QStringLiteral("/DAT/") + name; }
    QString inst(const QString &tail) const { return env->installFolder() + QLatin1Char('/') + tail; }
    void plant(const QStringList &names)
    {
        for (const QString &n : names)
            ASSERT_TRUE(writeBytes(inst(n), QByteArray("left over"))) << n.toStdString();
    }
    void expectGone(const QStringList &names)
    {
        for (const QString &n : names)
            EXPECT_FALSE(QFileInfo::exists(inst(n))) << n.toStdString();
    }
    void expectThere(const QStringList &names)
    {
        for (const QString &n : names)
            EXPECT_TRUE(QFileInfo::exists(inst(n))) << n.toStdString();
    }
    void logInAndOut()
    {
        ProgramDriver p;
        ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }
};

// Documents named by a row of any year, any table and any kind sharing the
// prefix stay; documents no row names and the program's temporaries go; the
// user's files, those that look alike included, stay untouched.
TEST_F(Leftovers, TheNextStartRemovesOnlyTheProgramsOwnLeftovers)
{
    // Rows of other kinds and years that name documents of the NR prefix.
    ASSERT_TRUE(sqlExec(workDb(*env, 3), QStringLiteral("CREATE TABLE T_XM_BASEINFO2004 (XM_ID VARCHAR(40));"
                                                        "INSERT INTO T_XM_BASEINFO2004 VALUES ('K3-NAMED');")));
    ASSERT_TRUE(
        sqlExec(workDb(*env, 4), QStringLiteral("CREATE TABLE T_RY_FINISHMAN2003 (XM_ID VARCHAR(40), RY_NO INT);"
                                                "INSERT INTO T_RY_FINISHMAN2003 VALUES ('K4-PERSON', 1);")));
    ASSERT_TRUE(sqlExec(workDb(*env, 2), QStringLiteral("CREATE TABLE T_XM_BASEINFO2003 (XM_ID VARCHAR(40));"
                                                        "INSERT INTO T_XM_BASEINFO2003 VALUES ('  P9 ');")));
    const QStringList removed = {
        QStringLiteral("DAT/NRorphan-1.WRD"),
        QStringLiteral("DAT/ZGorphan-2.WRD"),
        QStringLiteral("DAT/GJorphan-3.WRD"),
        QStringLiteral("DAT/CXorphan-4.WRD"),
        QStringLiteral("DAT/.VNMOV.DB.a1B2c3"),
        QStringLiteral("DAT/.NRorphan-1.WRD.Zz9yX8"),
        QStringLiteral("DAT/.NRK3-NAMED.WRD.pending.Qw3Er4"),
        QStringLiteral("DAT/.NRK3-NAMED.WRD.staged.Qw3Er5"),
        QStringLiteral("DAT/.BK2.DOC.abcdef"),
        QStringLiteral("EXP/.ZR.DAT.4fGh5j"),
        QStringLiteral("EXP/.JB.DAT.000000"),
        QStringLiteral("EXP/.ZR.DAT.4fGh5j.k9x0qz"),
    };
    const QStringList named = {QStringLiteral("DAT/NRK3-NAMED.WRD"), QStringLiteral("DAT/NRK4-PERSON.WRD"),
                               QStringLiteral("DAT/NRP9.WRD")};
    ASSERT_NO_FATAL_FAILURE(plant(removed));
    ASSERT_NO_FATAL_FAILURE(plant(named));

    UserFiles user;
    for (const char *n : {"DAT/notes.txt",
                          "DAT/.VNMOV.DB.abc12",
                          "DAT/VNMOV.DB.abc123",
                          "DAT/.myfile.abc123",
                          "DAT/.VNMOV.DB.abc-12",
                          "DAT/.VNMOV.DB.abc1234",
                          "DAT/BJorphan.WRD",
                          "DAT/nrorphan.WRD",
                          "DAT/NRorphan.wrd",
                          "DAT/NRorphan.WRD.bak",
                          "DAT/NR.WRD",
                          "DAT/NR a.WRD",
                          "DAT/NRorphan .WRD",
                          "DAT/.NRorphan.WRD",
                          "DAT/.~lock.NRorphan-1.WRD#",
                          "EXP/.mine.DAT.abc123",
                          "EXP/mine.DAT",
                          "EXP/ZR.DAT",
                          "EXP/.mine.DAT.abc123.def456",
                          "IMP/.ZR.DAT.abc123",
                          "IMP/notes.txt"})
        ASSERT_NO_FATAL_FAILURE(user.add(inst(QLatin1String(n))));
    ASSERT_NO_FATAL_FAILURE(user.add(dat(QStringLiteral("NRreadonly.WRD"))));
    QFile::setPermissions(dat(QStringLiteral("NRreadonly.WRD")), QFileDevice::ReadOwner);
    ASSERT_NO_FATAL_FAILURE(user.add(env->root() + QStringLiteral("/elsewhere.txt")));
    ASSERT_TRUE(QFile::link(env->root() + QStringLiteral("/elsewhere.txt"), dat(QStringLiteral("NRlink.WRD"))));
    user.keep(dat(QStringLiteral("NRlink.WRD")));
    ASSERT_TRUE(QDir().mkpath(dat(QStringLiteral("NRfolder.WRD"))));
    user.keep(dat(QStringLiteral("NRfolder.WRD")));
    user.snapshot();

    ASSERT_NO_FATAL_FAILURE(logInAndOut());
    expectGone(removed);
    expectThere(named);
    EXPECT_EQ(user.touched(), QStringList()) << "of " << user.size();
}

// The working folders of a run killed in an export or an import, as it left
// them (the document's copy and archive in DAT, the unpacked package and an
// imported project's document in IMP, the program's own folder in TMPDIR, an
// empty one too), go at the next start, and only they: names almost alike, a
// file, a link and the folder it points to, and a folder that a running copy
// of the program holds (locked) stay as they were.
TEST_F(Leftovers, TheNextStartRemovesTheWorkFoldersOfAKilledRun)
{
    const QString tmp = QDir::tempPath(); // the test's own
    const QByteArray document(1500 * 1024, 'd');
    const QList<QPair<QString, QStringList>> killed = {
        {inst(QStringLiteral("DAT/.export-Ab12Cd")), {QStringLiteral("NR.CPY"), QStringLiteral("NR.TMP")}},
        {inst(QStringLiteral("IMP/.package-x9Y8z7")), {QStringLiteral("VNMOV.DB")}},
        {inst(QStringLiteral("IMP/.project-000000")), {QStringLiteral("NR.CPY")}},
        {inst(QStringLiteral("IMP/.project-QwErTy")), {QStringLiteral(".NR.CPY.a1B2c3")}},
        {tmp + QStringLiteral("/zorvan-a1B2c3"), {QStringLiteral("whole.zip"), QStringLiteral("sub/x.pdf")}},
        {tmp + QStringLiteral("/zorvan-ZzZzZz"), {}},
    };
    for (const auto &[folder, files] : killed) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &f : files) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + f).path()));
            ASSERT_TRUE(writeBytes(folder + QLatin1Char('/') + f, document));
        }
    }
    UserFiles user;
    for (const QString &folder :
         {inst(QStringLiteral("DAT/.export-Ab12C")), inst(QStringLiteral("DAT/.export-Ab12Cd3")),
          inst(QStringLiteral("DAT/export-Ab12Cd")), inst(QStringLiteral("DAT/.package-x9Y8z7")),
          inst(QStringLiteral("EXP/.export-Ab12Cd")), inst(QStringLiteral("IMP/.project-Ab-12C")),
          env->root() + QStringLiteral("/elsewhere"), tmp + QStringLiteral("/zorvan-abc12"),
          tmp + QStringLiteral("/zorvan_-abc123"), tmp + QStringLiteral("/other-abc123")}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_NO_FATAL_FAILURE(user.add(folder + QStringLiteral("/kept")));
    }
    ASSERT_NO_FATAL_FAILURE(user.add(inst(QStringLiteral("IMP/.project-file12"))));
    ASSERT_TRUE(QFile::link(env->root() + QStringLiteral("/elsewhere"), inst(QStringLiteral("IMP/.package-link12"))));
    user.keep(inst(QStringLiteral("IMP/.package-link12")));
    // A running copy of the program holds its folder for as long as it uses it.
    const QString held = inst(QStringLiteral("IMP/.project-HeLd01"));
    ASSERT_TRUE(QDir().mkpath(held));
    ASSERT_NO_FATAL_FAILURE(user.add(held + QStringLiteral("/NR.CPY")));
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    user.snapshot();

    ASSERT_NO_FATAL_FAILURE(logInAndOut());
    ::close(holder);
    for (const auto &[folder, files] : killed)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    EXPECT_EQ(user.touched(), QStringList()) << "of " << user.size();
}

// Whether a row names a document is judged alike for a few documents and for
// many: by a base row (its id between spaces and tabs), by a row of another
// table only, or by none.
TEST_F(Leftovers, FewAndManyDocumentsAreJudgedAlike)
{
    for (const int count : {5, 60}) {
        SCOPED_TRACE(count);
        const QString year = QString::number(2000 + count);
        QString base = QStringLiteral("CREATE TABLE T_XM_BASEINFO%1 (XM_ID VARCHAR(40));").arg(year);
        QString men = QStringLiteral("CREATE TABLE T_RY_FINISHMAN%1 (XM_ID VARCHAR(40), RY_NO INT);").arg(year);
        QStringList named, unnamed;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("M%1-%2").arg(count).arg(i);
            const QString doc = QStringLiteral("DAT/NR%1.WRD").arg(id);
            if (i % 3 == 0)
                base += QStringLiteral("INSERT INTO T_XM_BASEINFO%1 VALUES (' \t%2\t ');").arg(year, id);
            else if (i % 3 == 1)
                men += QStringLiteral("INSERT INTO T_RY_FINISHMAN%1 VALUES ('%2', 1);").arg(year, id);
            (i % 3 == 2 ? unnamed : named) << doc;
        }
        ASSERT_TRUE(sqlExec(workDb(*env, 2), base));
        ASSERT_TRUE(sqlExec(workDb(*env, 4), men));
        ASSERT_NO_FATAL_FAILURE(plant(named + unnamed));
        ASSERT_NO_FATAL_FAILURE(logInAndOut());
        expectThere(named);
        expectGone(unnamed);
    }
}

// A database that cannot be read names nothing for sure: no document of the
// prefixes it serves goes; the others and the temporaries still do.
TEST_F(Leftovers, NoDocumentOfAPrefixGoesWhileOneOfItsDatabasesCannotBeRead)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> breakIt;
    };
    const Case cases[] = {
        {"missing", [](const QString &f) { return QFile::remove(f); }},
        {"not a database", [](const QString &f) { return QFile::remove(f) && writeBytes(f, QByteArray(4096, 'x')); }},
        {"a folder", [](const QString &f) { return QFile::remove(f) && QDir().mkdir(f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString broken = workDb(*env, 3);
        const QString kept = broken + QStringLiteral(".kept");
        ASSERT_TRUE(QFile::copy(broken, kept));
        ASSERT_TRUE(c.breakIt(broken));
        ASSERT_NO_FATAL_FAILURE(plant({QStringLiteral("DAT/NRorphan.WRD"), QStringLiteral("DAT/ZGorphan.WRD"),
                                       QStringLiteral("DAT/.VNMOV.DB.Ab12Cd")}));
        ASSERT_NO_FATAL_FAILURE(logInAndOut());
        expectThere({QStringLiteral("DAT/NRorphan.WRD")});
        expectGone({QStringLiteral("DAT/ZGorphan.WRD"), QStringLiteral("DAT/.VNMOV.DB.Ab12Cd")});
        QDir(broken).removeRecursively();
        QFile::remove(broken);
        ASSERT_TRUE(QFile::rename(kept, broken));
        QFile::remove(dat(QStringLiteral("NRorphan.WRD")));
    }
}

class AbandonedProject : public JourneyTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        JourneyTest::SetUp();
    }
};

// A new project closed without saving takes its template copy with it; the
// stored project's document stays.
TEST_P(AbandonedProject, ClosingWithoutSavingRemovesItsDocumentAtOnce)
{
    ProgramDriver p;
    ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));
    fillBase(p,
             {{QStringLiteral("xm_pno"), QStringLiteral("A001")}, {QStringLiteral("xm_name"), QStringLiteral("甲")}});
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects(QStringLiteral("甲")) == 1; }, 10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    const QDir dat(env->installFolder() + QStringLiteral("/DAT"));
    const QStringList stored = dat.entryList({QStringLiteral("*.WRD")});
    ASSERT_EQ(stored.size(), 1);

    ASSERT_TRUE(newProject(p));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dat.entryList({QStringLiteral("*.WRD")}).size() == 2; }, 10000));
    // "Save?" No, "quit without saving?" Yes.
    ASSERT_TRUE(p.answer({2, 1}));
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("p_close")));
    EXPECT_EQ(p.waitExit(30000), 0) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxTexts(p).contains(QStringLiteral("您确信不存盘退出本系统吗?")))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dat.entryList({QStringLiteral("*.WRD")}), stored);
    EXPECT_EQ(unnamedDocuments(*env), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AbandonedProject, ::testing::Values(1, 6), testsupport::KindName());

} // namespace
