// Packages from elsewhere that must be refused: archives that could write
// outside their folder or grow without bound, transfer databases that are
// damaged or not what they claim, ids that could leave a folder, and document
// archives with members of their own. Each is refused with a message, nothing
// is written outside the private unpacking folder, and the work database and
// DAT folder stay byte for byte as they were.

#include "exchangefixture.h"
#include "support/rawzip.h"

#include "pubqeld/database/schema.h"
#include "zorvan/exchange/movcheck.h"
#include "zorvan/exchange/projectstage.h"
#include "zorvan/exchange/w_import.h"

#include <QLineEdit>
#include <QPushButton>
#include <zip.h>

using namespace exchangetest;

namespace {

// A sound transfer database holding one project of kind 4, changed by script.
QByteArray transferDatabase(const QString &folder, const char *script, const QByteArray &document = {})
{
    // The database is always built at this one name in the given folder, so each call replaces the
    // last one, and later tests read or extend work + "/mov.db" right after a call.
    const QString file = folder + QStringLiteral("/mov.db");
    // QFile::copy does not overwrite an existing file, so the previous round's database is removed
    // first or the copy would fail.
    QFile::remove(file);
    if (!QFile::copy(seeded::transferDatabase(), file))
        return {};
    // QFile::copy keeps the source's permissions, so the copy is made writable before the scripts
    // below change it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The base rows hold one project of kind '4' with one finisher, id 2004009; every case's
    // script then updates, drops or adds to these rows.
    const QByteArray base = "INSERT INTO T_XM_BASEINFO (XM_ID, XM_NAME, JZ_AWARDSORTCODE, XM_GRPRCVIP) VALUES "
                            "('2004009', '外来项目', '4', '');"
                            "INSERT INTO T_RY_FINISHMAN (XM_ID, RY_NO, RY_NAME) VALUES ('2004009', 1, '张三');";
    // The base script runs before the case's script, so a script can update or drop what the base
    // inserted. An empty script also succeeds, as the sound-database test shows.
    if (!dbtest::makeDatabase(file, base.constData()) || !dbtest::makeDatabase(file, script))
        return {};
    // With no document the project has no T_NR_STUDYCONT row at all, which is what the "project
    // without document" case relies on.
    if (!document.isEmpty()) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) VALUES ('2004009', ?)", -1, &st, nullptr);
        // The archive bytes are bound as a blob, not written into SQL text, so any byte goes in
        // unchanged; SQLITE_TRANSIENT makes SQLite copy them at bind time.
        sqlite3_bind_blob(st, 1, document.constData(), int(document.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Returns the bytes, not the path. The file stays in place for callers that extend it with a
    // further script.
    return readFile(file);
}

// The project table again with its name made by an expression (`how`:
// STORED or VIRTUAL), the project's row in it anew.
QByteArray generatedProjectName(const char *how)
{
    // The table comes from the built-in schema, so the re-created table matches what the checks
    // expect in every column but the name.
    const schema::Table *t = schema::Schema::builtin().table(QStringLiteral("T_XM_BASEINFO"));
    const schema::Column *name = t ? t->column(QStringLiteral("XM_NAME")) : nullptr;
    if (!name)
        return {};
    // plain is the column name, a space and its declared type, the text by which the column
    // appears in the CREATE statement.
    const QString plain = name->name + QLatin1Char(' ') + name->declaredType();
    QString create = schema::createStatement(*t);
    // The generation clause goes right after the name's type, e.g. with how = "VIRTUAL" the column
    // reads as plain followed by GENERATED ALWAYS AS ('外来项目') VIRTUAL.
    create.replace(plain, plain + QStringLiteral(" GENERATED ALWAYS AS ('外来项目') ") + QLatin1String(how));
    // The INSERT leaves XM_NAME out because a generated column cannot be written; the project's
    // row, dropped with the table, comes back with its name given only by the expression.
    return "DROP TABLE T_XM_BASEINFO; " + create.toUtf8()
           + "; INSERT INTO T_XM_BASEINFO (XM_ID, JZ_AWARDSORTCODE, XM_GRPRCVIP) VALUES ('2004009', '4', '');";
}

// A package is a zip holding one member, VNMOV.DB, the name the import extracts.
QByteArray package(const QByteArray &db)
{
    return rawzip::build({{"VNMOV.DB", db}});
}

QByteArray documentArchive(const QList<rawzip::Entry> &members)
{
    return rawzip::build(members);
}

// One package that must be refused.
struct Case
{
    const char *what;
    // make runs before the tree is hashed, so any file it leaves in its scratch folder is part of
    // the state the case is compared against.
    std::function<QByteArray(const QString &folder)> make;
    QString message;     // a box that must be shown
    // A listed case gets past unpacking and the checks, shows one row, and fails only when
    // imported; an unlisted case is refused before any row is shown.
    bool listed = false; // the package lists its project; the import refuses it
};

class MaliciousTest : public ExchangeTest
{};

TEST_F(MaliciousTest, EveryBadPackageIsRefusedAndChangesNothing)
{
    // The message for a transfer database that fails the checks; generated-column cases add a line
    // naming the table and the column.
    const QString damaged = exchange::kDamagedPackageText;
    // What the zip layer refuses is the package's fault, never the disk's.
    const QString zipFault = QStringLiteral("ZIP文件结构不正确！");
    // A sound document archive is put into each database case, so that a missing document never
    // decides the outcome and each case fails for its own reason only.
    const QByteArray doc = documentArchive({{"NR.CPY", documentBytes(1)}});
    // A package of a sound transfer database changed by script.
    const QString noDocument = QStringLiteral("项目:外来项目\n 数据导入错误！\n项目数据文件中没有该项目的文档！");
    // Builds a case maker from a script. The script is captured by value because the QByteArray
    // passed in is a temporary; doc is captured by reference since it lives through the loop.
    auto changed = [&doc](const QByteArray &script) {
        return [&doc, script](const QString &f) { return package(transferDatabase(f, script.constData(), doc)); };
    };
    const QList<Case> cases{
        {"slip name",
         [&](const QString &f) {
             // A member named with ".." would extract into the folder above the unpacking folder.
             return rawzip::build({{"../VNMOV.DB", transferDatabase(f, "", doc)}});
         },
         zipFault},
        {"absolute name",
         [&](const QString &f) {
             return rawzip::build({{"/tmp/VNMOV.DB", transferDatabase(f, "", doc)}});
         },
         zipFault},
        {"backslash name",
         [&](const QString &f) {
             // A sound VNMOV.DB follows the backslash-named member, so the whole package is
             // refused, not just the one bad member.
             return rawzip::build({{"..\\DAT\\VNMOV.DB", "x"}, {"VNMOV.DB", transferDatabase(f, "", doc)}});
         },
         zipFault},
        {"symbolic link",
         [&](const QString &) {
             // Mode 0120777 marks the member as a symbolic link, its data being the link's target,
             // a path to a work database.
             return rawzip::build({{"VNMOV.DB", "../DAT/VNWRK4.DB", 0120777}});
         },
         zipFault},
        {"duplicate names",
         [&](const QString &f) {
             const QByteArray db = transferDatabase(f, "", doc);
             // The same database twice under one name; the archive is refused whichever copy would
             // be extracted.
             return rawzip::build({{"VNMOV.DB", db}, {"VNMOV.DB", db}});
         },
         zipFault},
        {"lying size",
         [&](const QString &f) {
             return rawzip::build({{"VNMOV.DB", transferDatabase(f, "", doc), 0100644, 100}});
         },
         zipFault},
        {"compression bomb",
         [&](const QString &f) {
             const QString p = f + QStringLiteral("/bomb.zip");
             int err = 0;
             zip_t *za = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
             // 200 << 20 bytes is 200 MiB of zeros, which libzip's default compression packs into
             // a small archive.
             const QByteArray zeros(200 << 20, '\0');
             // With freep 0 the buffer is not taken over, and zip_close reads it, so zeros has to
             // outlive zip_close.
             zip_file_add(za, "VNMOV.DB", zip_source_buffer(za, zeros.constData(), zip_uint64_t(zeros.size()), 0), 0);
             zip_close(za);
             return readFile(p);
         },
         zipFault},
        {"100k entries",
         [&](const QString &f) {
             const QString p = f + QStringLiteral("/many.zip");
             int err = 0;
             zip_t *za = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
             // 100000 empty members come before a sound VNMOV.DB, so neither a missing nor a bad
             // database can be the reason the package is refused.
             for (int i = 0; i < 100000; ++i)
                 zip_file_add(za, QByteArray("E" + QByteArray::number(i)).constData(),
                              zip_source_buffer(za, nullptr, 0, 0), 0);
             const QByteArray db = transferDatabase(f, "", doc);
             zip_file_add(za, "VNMOV.DB", zip_source_buffer(za, db.constData(), zip_uint64_t(db.size()), 0), 0);
             zip_close(za);
             return readFile(p);
         },
         zipFault},
        {"not a zip", [&](const QString &) { return QByteArray("PK but not really an archive"); }, zipFault},
        {"truncated zip", [&](const QString &f) { return package(transferDatabase(f, "", doc)).left(3000); }, zipFault},
        {"empty archive", [&](const QString &) { return rawzip::build({}); }, zipFault},
        {"no transfer database",
         [&](const QString &) {
             // A well-formed zip that lacks VNMOV.DB.
             return rawzip::build({{"README.TXT", "hello"}});
         },
         zipFault},
        {"corrupt database",
         [&](const QString &f) {
             // The first 4096 bytes, which hold SQLite's header, stay as they were, so the file
             // still opens as a database and the damage shows only in the check.
             QByteArray db = transferDatabase(f, "", doc);
             // Every 7th byte is overwritten from offset 4096 up to 24576 or the file's end,
             // whichever comes first: 4096, 4103, 4110 and so on.
             for (int i = 4096; i < std::min<int>(db.size(), 4096 * 6); i += 7)
                 db[i] = char(0xA5);
             return package(db);
         },
         damaged},
        {"view in place of a table",
         changed("DROP TABLE T_XX_INVEST; CREATE VIEW T_XX_INVEST AS SELECT XM_ID, 1 AS XX_INVESTGROSS,"
                 " 1 AS XX_REWARDTERM, '' AS XX_CALCBASE, '' AS XX_SOCIBENEFIT FROM T_XM_BASEINFO;"),
         damaged},
        {"trigger", changed("CREATE TRIGGER T1 AFTER INSERT ON T_XX_INVEST BEGIN DELETE FROM T_XM_BASEINFO; END;"),
         damaged},
        {"missing table", changed("DROP TABLE T_ZL_PATENT;"), damaged},
        {"extra table", changed("CREATE TABLE TB_QX_GLOBAL (A TEXT);"), damaged},
        {"wrong column type",
         changed("DROP TABLE T_XX_INVEST; CREATE TABLE T_XX_INVEST (XM_ID VARCHAR(40) NOT NULL PRIMARY KEY,"
                 " XX_INVESTGROSS TEXT, XX_REWARDTERM FLOAT, XX_CALCBASE VARCHAR(500), XX_SOCIBENEFIT VARCHAR(500));"),
         damaged},
        {"value of the wrong type", changed("UPDATE T_RY_FINISHMAN SET RY_BIRTHDAY = x'00ff';"), damaged},
        {"id with ..", changed("UPDATE T_XM_BASEINFO SET XM_ID = '..'; UPDATE T_RY_FINISHMAN SET XM_ID = '..';"),
         damaged},
        {"id with /", changed("UPDATE T_XM_BASEINFO SET XM_ID = '../../DAT/VNWRK4';"), damaged},
        {"id with a quote", changed("UPDATE T_XM_BASEINFO SET XM_ID = 'a''b';"), damaged},
        {"id with blanks", changed("UPDATE T_RY_FINISHMAN SET XM_ID = ' 2004009';"), damaged},
        {"id with a NUL", changed("UPDATE T_RY_FINISHMAN SET XM_ID = '2004009' || char(0) || 'x';"), damaged},
        {"id with a byte that is no UTF-8",
         changed("UPDATE T_RY_FINISHMAN SET XM_ID = '2004009' || CAST(x'ff' AS TEXT);"), damaged},
        // The documents are read as blobs by rowid.
        {"document table without rowid",
         changed("DROP TABLE T_NR_STUDYCONT; CREATE TABLE T_NR_STUDYCONT (XM_ID VARCHAR(40) NOT NULL, NR_CONT BLOB,"
                 " PRIMARY KEY (XM_ID)) WITHOUT ROWID;"),
         damaged},
        {"rowid of the document table shadowed",
         changed("DROP TABLE T_NR_STUDYCONT; CREATE TABLE T_NR_STUDYCONT (XM_ID VARCHAR(40) NOT NULL, NR_CONT BLOB,"
                 " rowid INTEGER GENERATED ALWAYS AS (1) VIRTUAL, PRIMARY KEY (XM_ID));"),
         damaged},
        // A generated column holds what its expression makes, not what the
        // package carries: the box names the table and the column.
        {"document column generated and stored",
         changed("DROP TABLE T_NR_STUDYCONT; CREATE TABLE T_NR_STUDYCONT (XM_ID VARCHAR(40) NOT NULL, NR_CONT BLOB"
                 " GENERATED ALWAYS AS (x'504b0304') STORED, PRIMARY KEY (XM_ID));"
                 " INSERT INTO T_NR_STUDYCONT (XM_ID) VALUES ('2004009');"),
         damaged + QStringLiteral("\n'详细内容'的'详细内容文档'中含有由表达式生成的数据！")},
        {"document column generated",
         changed("DROP TABLE T_NR_STUDYCONT; CREATE TABLE T_NR_STUDYCONT (XM_ID VARCHAR(40) NOT NULL, NR_CONT BLOB"
                 " GENERATED ALWAYS AS (x'504b0304') VIRTUAL, PRIMARY KEY (XM_ID));"
                 " INSERT INTO T_NR_STUDYCONT (XM_ID) VALUES ('2004009');"),
         damaged + QStringLiteral("\n'详细内容'的'详细内容文档'中含有由表达式生成的数据！")},
        {"project name generated and stored", changed(generatedProjectName("STORED")),
         damaged + QStringLiteral("\n'项目基本情况'的'项目名称'中含有由表达式生成的数据！")},
        {"project name generated", changed(generatedProjectName("VIRTUAL")),
         damaged + QStringLiteral("\n'项目基本情况'的'项目名称'中含有由表达式生成的数据！")},
        {"text column generated",
         changed("DROP TABLE T_YJ_RECOMADV; CREATE TABLE T_YJ_RECOMADV (XM_ID VARCHAR(40) NOT NULL, XX_RECOMADV"
                 " VARCHAR(2000) GENERATED ALWAYS AS ('推荐') VIRTUAL, PRIMARY KEY (XM_ID));"
                 " INSERT INTO T_YJ_RECOMADV (XM_ID) VALUES ('2004009');"),
         damaged + QStringLiteral("\n'推荐单位意见'的'推荐单位意见'中含有由表达式生成的数据！")},
        {"number column generated and stored",
         changed("DROP TABLE T_XX_INVEST; CREATE TABLE T_XX_INVEST (XM_ID VARCHAR(40) NOT NULL PRIMARY KEY,"
                 " XX_INVESTGROSS FLOAT GENERATED ALWAYS AS (1e9) STORED, XX_REWARDTERM FLOAT,"
                 " XX_CALCBASE VARCHAR(500), XX_SOCIBENEFIT VARCHAR(500));"
                 " INSERT INTO T_XX_INVEST (XM_ID) VALUES ('2004009');"),
         damaged + QStringLiteral("\n'经济效益和社会效益'的'项目总投资额'中含有由表达式生成的数据！")},
        {"document archive with an extra member",
         [&](const QString &f) {
             // The extra member in the document archive is found only when the document is
             // unpacked at import, so this package is listed and then fails.
             return package(transferDatabase(
                 f, "", documentArchive({{"NR.CPY", documentBytes(1)}, {"VNWRK4.DB", "not a database"}})));
         },
         QStringLiteral("项目:外来项目\n 数据导入错误！"), true},
        {"document archive with a slip name",
         [&](const QString &f) {
             // The slip name is inside the document archive, not the package, so this too passes
             // the checks and fails at import.
             return package(transferDatabase(f, "", documentArchive({{"../NR.CPY", documentBytes(1)}})));
         },
         QStringLiteral("项目:外来项目\n 数据导入错误！"), true},
        // No document of the project, or one of no bytes: the box says what
        // is missing (it said only that the import failed).
        {"project without document", [&](const QString &f) { return package(transferDatabase(f, "")); }, noDocument,
         true},
        {"project with a NULL document",
         [&](const QString &f) {
             // A NULL document and one of no bytes (next case) get the same message as a project
             // with no document row.
             return package(
                 transferDatabase(f, "INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) VALUES ('2004009', NULL);"));
         },
         noDocument, true},
        {"project with an empty document",
         [&](const QString &f) {
             return package(
                 transferDatabase(f, "INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) VALUES ('2004009', x'');"));
         },
         noDocument, true},
    };
    // A scratch folder under the root: its files are in both hashes alike.
    const QString work = env->root() + QStringLiteral("/make");
    QDir().mkpath(work);
    // Installation b receives the packages; the package is written into its EXP folder.
    const QString pkg = b.path(QStringLiteral("/EXP/JB.DAT"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The package is written before the tree is hashed, so only the window's own writes count
        // as changes.
        ASSERT_TRUE(writeFile(pkg, c.make(work)));
        activate(b);
        // Hashing the whole root covers the work database, DAT and every other folder, so a write
        // anywhere but the allowed files fails the case.
        const auto before = hashTree(env->root());
        // Clears the recorded boxes so that shownTexts holds only this case's messages.
        ui::script::clear();
        auto *w = windows::open<w_import>();
        w->sle_expfile->setText(pkg);
        w->wf_unpackfile();
        // The row count shows whether the package got through unpacking and the checks.
        EXPECT_EQ(w->dw_work->rowCount(), c.listed ? 1 : 0);
        EXPECT_EQ(w->cb_import->isEnabled(), c.listed);
        if (c.listed)
            w->wf_importchecked(false);
        delete w;
        // Taken after the window is deleted, so boxes shown on closing are counted too.
        const QStringList texts = shownTexts();
        // A package refused as it is unpacked or checked: one box.
        if (c.listed)
            EXPECT_EQ(texts.count(c.message), 1) << texts.join(QStringLiteral(" / ")).toStdString();
        else
            EXPECT_EQ(texts, QStringList{c.message}) << texts.join(QStringLiteral(" / ")).toStdString();
        // A refused package is reported by its own reason, never by the message of an empty
        // project list.
        EXPECT_FALSE(texts.contains(QStringLiteral("没有项目数据！")));
        auto after = hashTree(env->root());
        // The only change allowed: a listed package's transfer database in DAT,
        // and the error log of a failed import.
        if (c.listed)
            after.remove(b.path(QStringLiteral("/DAT/VNMOV.DB")));
        for (auto it = after.begin(); it != after.end();)
            it = it.key().contains(QLatin1String("ErrorLog.log")) ? after.erase(it) : std::next(it);
        auto expected = before;
        if (c.listed)
            expected.remove(b.path(QStringLiteral("/DAT/VNMOV.DB")));
        for (auto it = expected.begin(); it != expected.end();)
            it = it.key().contains(QLatin1String("ErrorLog.log")) ? expected.erase(it) : std::next(it);
        EXPECT_EQ(after, expected);
    }
}

// A text that no typed text may hold (the driver cut it at a NUL, or dropped
// the bytes that are no UTF-8, and the import said it succeeded): that
// project is not imported, the box names it and the column, and the project
// already stored under its id stays whole; the package's other project is
// imported.
TEST_F(MaliciousTest, AnUnsavableTextKeepsItsProjectOut)
{
    // One bad text: the script that puts it in, and the box that must name its project and column.
    struct TextCase
    {
        const char *what;
        const char *script;
        QString message;
    };
    const QList<TextCase> cases{
        {"NUL in the name", "UPDATE T_XM_BASEINFO SET XM_NAME = '外来' || char(0) || '项目';",
         QStringLiteral("项目:外来\n 数据导入错误！\n'项目基本情况'的'项目名称'中含有不能保存的控制字符！")},
        {"escape in a finisher's name", "UPDATE T_RY_FINISHMAN SET RY_NAME = '张' || char(27) || '三';",
         QStringLiteral("项目:外来项目\n 数据导入错误！\n'主要完成人'的'姓名'中含有不能保存的控制字符！")},
        // The name as UTF-8 decodes it, U+FFFD for what is none (the driver
        // drops some such bytes and takes others for Latin-1: "Aå").
        {"a byte that is no UTF-8 in the name",
         "UPDATE T_XM_BASEINFO SET XM_NAME = '外来' || CAST(x'ff' AS TEXT) || '项目';",
         QStringLiteral("项目:外来\uFFFD项目\n 数据导入错误！\n'项目基本情况'的'项目名称'中含有无效的字符编码！")},
        {"a lead byte without its character in the name",
         "UPDATE T_XM_BASEINFO SET XM_NAME = 'A' || CAST(x'e5' AS TEXT);",
         QStringLiteral("项目:A\uFFFD\n 数据导入错误！\n'项目基本情况'的'项目名称'中含有无效的字符编码！")},
        {"a cut character in a finisher's name", "UPDATE T_RY_FINISHMAN SET RY_NAME = '张三' || CAST(x'e5bc' AS TEXT);",
         QStringLiteral("项目:外来项目\n 数据导入错误！\n'主要完成人'的'姓名'中含有无效的字符编码！")},
        {"an encoded surrogate in a finisher's name",
         "UPDATE T_RY_FINISHMAN SET RY_NAME = '张' || CAST(x'eda080' AS TEXT) || '三';",
         QStringLiteral("项目:外来项目\n 数据导入错误！\n'主要完成人'的'姓名'中含有无效的字符编码！")},
    };
    // present already exists locally and is replaced by the package's bad project; other is new in
    // each round and always sound.
    const QString present = QStringLiteral("2004009"), other = QStringLiteral("2004010");
    seedProject(b, present, QStringLiteral("本地项目"));
    // The local project's rows and document before any round; the failed replacement must leave
    // both as they are.
    const QStringList rowsBefore = dumpProject(b.work.get(), b.year, present);
    const QByteArray docBefore = readFile(b.path(QStringLiteral("/DAT/NR2004009.WRD")));
    const QString work = env->root() + QStringLiteral("/make");
    QDir().mkpath(work);
    const QString pkg = b.path(QStringLiteral("/EXP/JB.DAT"));
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        // other is deleted each round so its import is always of a new project, and its document
        // is removed so the check below sees this round's file.
        for (const QString &sql : exchange::deleteStatements(b.year))
            ASSERT_EQ(b.work->execute(sql, {other}), 0);
        ASSERT_EQ(b.work->commit(), 0);
        QFile::remove(b.path(QStringLiteral("/DAT/NR2004010.WRD")));
        // The first project, 2004009, carries the case's bad text and document 7.
        QByteArray db = transferDatabase(work, c.script, documentArchive({{"NR.CPY", documentBytes(7)}}));
        // A sound second project, with the same document.
        ASSERT_TRUE(dbtest::makeDatabase(
            work + QStringLiteral("/mov.db"),
            "INSERT INTO T_XM_BASEINFO (XM_ID, XM_NAME, JZ_AWARDSORTCODE, XM_GRPRCVIP) VALUES "
            "('2004010', '另一项目', '4', '');"
            "INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) SELECT '2004010', NR_CONT FROM T_NR_STUDYCONT;"));
        // Read again because makeDatabase has just added the second project to mov.db; db from
        // above holds the first project only.
        db = readFile(work + QStringLiteral("/mov.db"));
        ASSERT_TRUE(writeFile(pkg, package(db)));
        activate(b);
        ui::script::clear();
        auto *w = windows::open<w_import>();
        w->sle_expfile->setText(pkg);
        w->wf_unpackfile();
        // Both rows are listed: the bad text passes the checks and is found only when the project
        // is saved.
        ASSERT_EQ(w->dw_work->rowCount(), 2);
        w->checkAllClicked();
        // Answers the question asked because 2004009 is already stored locally.
        ui::script::pushAnswer(1); // replace the present project
        w->wf_importchecked(false);
        delete w;
        const QStringList texts = shownTexts();
        EXPECT_TRUE(texts.contains(c.message)) << texts.join(QStringLiteral(" / ")).toStdString();
        // The final box sums up the round: the sound project in, the bad one out.
        EXPECT_EQ(texts.last(), QStringLiteral("数据导入情况:1个项目成功导入，1个项目导入失败"));
        // Refusing the replacement leaves the local 2004009 whole, rows and document alike.
        EXPECT_EQ(dumpProject(b.work.get(), b.year, present), rowsBefore);
        EXPECT_EQ(readFile(b.path(QStringLiteral("/DAT/NR2004009.WRD"))), docBefore);
        // The second project's document arrived, byte for byte.
        EXPECT_EQ(readFile(b.path(QStringLiteral("/DAT/NR2004010.WRD"))), documentBytes(7));
    }
}

// After an import the base page is what a full read gives: each imported
// project's row read again and put in its place by number and id, a refused
// new project's row gone, the page's other rows kept, the first row current.
TEST_F(MaliciousTest, AfterAnImportTheBasePageIsAsReadWhole)
{
    // Three local projects, numbered 002 and 009, and 2004020 with no number; QVariant() binds
    // NULL.
    for (const auto &[id, pno] : {std::pair{"2004003", "002"}, {"2004001", "009"}, {"2004020", nullptr}}) {
        seedProject(b, QString::fromLatin1(id), QStringLiteral("本地项目"));
        // The project table's name carries the year as a suffix.
        ASSERT_EQ(b.work->execute(QStringLiteral("UPDATE T_XM_BASEINFO%1 SET XM_PNO = ? WHERE XM_ID = ?").arg(b.year),
                                  {pno ? QVariant(QString::fromLatin1(pno)) : QVariant(), QString::fromLatin1(id)}),
                  0);
    }
    ASSERT_EQ(b.work->commit(), 0);
    const QString work = env->root() + QStringLiteral("/make");
    QDir().mkpath(work);
    // 2004009 is new and refused (a control character), 2004010 new, 2004003
    // present and replaced, numbered to move to the end.
    ASSERT_FALSE(transferDatabase(work, "UPDATE T_XM_BASEINFO SET XM_NAME = '外来' || char(0) || '项目';",
                                  documentArchive({{"NR.CPY", documentBytes(7)}}))
                     .isEmpty());
    // Adds 2004010 (number 005, new) and 2004003 (number 010, replacing the local one), both with
    // 2004009's document. The second copy is limited to 2004009's row because by then 2004010's
    // row exists too, and without the WHERE two rows would go in for 2004003.
    ASSERT_TRUE(dbtest::makeDatabase(
        work + QStringLiteral("/mov.db"),
        "INSERT INTO T_XM_BASEINFO (XM_ID, XM_PNO, XM_NAME, JZ_AWARDSORTCODE, XM_GRPRCVIP) VALUES "
        "('2004010', '005', '新项目', '4', ''), ('2004003', '010', '改过的项目', '4', '');"
        "INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) SELECT '2004010', NR_CONT FROM T_NR_STUDYCONT;"
        "INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) SELECT '2004003', NR_CONT FROM T_NR_STUDYCONT "
        "WHERE XM_ID = '2004009';"));
    const QString pkg = b.path(QStringLiteral("/EXP/JB.DAT"));
    ASSERT_TRUE(writeFile(pkg, package(readFile(work + QStringLiteral("/mov.db")))));
    activate(b);
    // b's base page, the list of the installation's projects.
    dw::DataWindow *page = b.page->dw_work;
    // Row 3 is made current, so the check at the end that row 1 is current shows the import reset
    // it.
    page->setRow(3);
    ui::script::clear();
    auto *w = windows::open<w_import>();
    w->sle_expfile->setText(pkg);
    w->wf_unpackfile();
    // The package lists 2004009, 2004010 and 2004003.
    ASSERT_EQ(w->dw_work->rowCount(), 3);
    w->checkAllClicked();
    ui::script::pushAnswer(1); // replace the present project
    w->wf_importchecked(false);
    delete w;
    // 2004010 and 2004003 succeed; 2004009 is refused for the control character.
    EXPECT_EQ(shownTexts().last(), QStringLiteral("数据导入情况:2个项目成功导入，1个项目导入失败"));

    // A fresh read with the page's own definition, the reference for what a full read gives.
    dw::DataStore whole;
    whole.setDefinition(page->dataStore()->definition());
    whole.setTransObject(gtr_work);
    // Four rows: the three local projects and 2004010; the refused 2004009 is absent.
    ASSERT_EQ(whole.retrieve(), 4);
    ASSERT_EQ(page->rowCount(), 4);
    for (int row = 1; row <= 4; ++row) {
        // Rows put in place by the import must carry no pending change.
        EXPECT_EQ(page->dataStore()->getRowStatus(row), dw::RowStatus::NotModified) << row;
        // Rows are compared by number as well as content, so the order must match the full read
        // too.
        for (int c = 1; c <= whole.columnCount(); ++c)
            EXPECT_EQ(page->getItemString(row, c), whole.getItemString(row, c)) << row << "/" << c;
    }
    // 2004003's row number in the full read; number 010 places it last, and the page must show its
    // new name there.
    const int replaced = whole.find(QStringLiteral("xm_id = '2004003'"), 1, 4);
    EXPECT_EQ(page->getItemString(replaced, QStringLiteral("xm_name")), QStringLiteral("改过的项目"));
    EXPECT_EQ(page->getRow(), 1);
}

TEST_F(MaliciousTest, ASoundTransferDatabasePassesTheChecks)
{
    const QString work = env->root() + QStringLiteral("/make");
    QDir().mkpath(work);
    // The base rows alone, with no document row: the check accepts that, since a missing document
    // is refused only at import.
    ASSERT_FALSE(transferDatabase(work, "").isEmpty());
    EXPECT_EQ(exchange::checkTransferDatabase(work + QStringLiteral("/mov.db")), QString());
    // Tables whose rows are read by SELECT may do without a rowid.
    ASSERT_FALSE(transferDatabase(work, "DROP TABLE T_YJ_RECOMADV; CREATE TABLE T_YJ_RECOMADV (XM_ID VARCHAR(40) "
                                        "NOT NULL, XX_RECOMADV VARCHAR(2000), PRIMARY KEY (XM_ID)) WITHOUT ROWID;")
                     .isEmpty());
    // The check still passes after the table is re-created without a rowid.
    EXPECT_EQ(exchange::checkTransferDatabase(work + QStringLiteral("/mov.db")), QString());
    // The seed database itself passes unchanged.
    EXPECT_EQ(exchange::checkTransferDatabase(seeded::transferDatabase()), QString());
    // A file that does not exist gives a message rather than an empty result.
    EXPECT_FALSE(exchange::checkTransferDatabase(work + QStringLiteral("/none.db")).isEmpty());
}

// Every value is of its column's type and within its width; a length counts
// characters as SQLite does (a byte that continues no character counts as one).
TEST_F(MaliciousTest, TheValuesOfEveryColumnType)
{
    const QString work = env->root() + QStringLiteral("/make");
    QDir().mkpath(work);
    // Widths count characters: hex(zeroblob(100)) gives 200 zeros, i.e. 100 "00" pairs, each
    // replaced by one character, so 100 pass and 101 fail. Each 0x80 is a continuation byte
    // counted as one character, so 12 of them pass for XM_PNO and 13 fail. Dates must be exactly
    // yyyy-mm-dd, and timestamps take at most six digits of fraction.
    const struct
    {
        const char *script;
        bool passes;
    } cases[] = {
        {"UPDATE T_XM_BASEINFO SET XM_NAME = replace(hex(zeroblob(100)), '00', '项');", true},
        {"UPDATE T_XM_BASEINFO SET XM_NAME = replace(hex(zeroblob(101)), '00', '项');", false},
        {"UPDATE T_XM_BASEINFO SET XM_PNO = CAST(x'808080808080808080808080' AS TEXT);", true},
        {"UPDATE T_XM_BASEINFO SET XM_PNO = CAST(x'80808080808080808080808080' AS TEXT);", false},
        {"UPDATE T_XM_BASEINFO SET XM_NAME = x'41';", false},
        {"UPDATE T_RY_FINISHMAN SET RY_PRNFLAG = 'a';", true},
        {"UPDATE T_RY_FINISHMAN SET RY_PRNFLAG = 'ab';", false},
        {"UPDATE T_XM_BASEINFO SET XM_STARTDATE = '2004-01-31';", true},
        {"UPDATE T_XM_BASEINFO SET XM_STARTDATE = '2004-1-31';", false},
        {"UPDATE T_XM_BASEINFO SET XM_STARTDATE = '2004-01-31 ';", false},
        {"UPDATE T_XM_BASEINFO SET XM_STARTDATE = 20040131;", false},
        {"UPDATE T_XM_BASEINFO SET XM_GRPSNDTM = '2004-01-31';", true},
        {"UPDATE T_XM_BASEINFO SET XM_GRPSNDTM = '2004-01-31 12:00:00.123456';", true},
        {"UPDATE T_XM_BASEINFO SET XM_GRPSNDTM = '2004-01-31 12:00:00.1234567';", false},
        {"UPDATE T_XM_BASEINFO SET XM_GRPSNDTM = 'x2004-01-31';", false},
        {"UPDATE T_RY_FINISHMAN SET RY_ARDBKPRNNUM = 2.5;", true},
        {"UPDATE T_RY_FINISHMAN SET RY_ARDBKPRNNUM = 'two';", false},
        {"UPDATE T_RY_FINISHMAN SET RY_NO = 'one';", false},
        {"INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) VALUES ('2004009', x'504b');", true},
        {"INSERT INTO T_NR_STUDYCONT (XM_ID, NR_CONT) VALUES ('2004009', 'PK');", false},
        {"INSERT INTO T_NR_STUDYCONT (XM_ID) VALUES ('2004009');", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_FALSE(transferDatabase(work, c.script).isEmpty());
        // An empty result from the check means the database passed.
        EXPECT_EQ(exchange::checkTransferDatabase(work + QStringLiteral("/mov.db")).isEmpty(), c.passes);
    }
}

TEST_F(MaliciousTest, ProjectIdsThatMayArrive)
{
    // Ids made of braces, digits, CJK characters or an inner blank are accepted.
    for (const char *ok : {"2004001", "{9A1C2F00-77B3}", "项目001", "a b"})
        EXPECT_TRUE(exchange::isPackageProjectId(QString::fromUtf8(ok))) << ok;
    // Refused: empty ids, blanks at either end, path parts, quotes, a tab, and a 41-character id.
    for (const char *bad : {"", " 2004001", "2004001 ", "..", "a/b", "a\\b", "c:x", "a'b", "a\"b", "a\tb",
                            "12345678901234567890123456789012345678901"})
        EXPECT_FALSE(exchange::isPackageProjectId(QString::fromUtf8(bad))) << bad;
    // The NUL is put in with QChar(0) because a C string literal would end at it.
    EXPECT_FALSE(exchange::isPackageProjectId(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
}

} // namespace
