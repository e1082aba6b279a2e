// The databases that a fresh build seeds: the six work databases with their
// base tables, rows, settings row and empty year list, and the empty transfer
// database. Read directly with SQLite, as shipped.

#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/gbk.h"
#include "pubqeld/database/schema.h"

#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

using namespace schema;

namespace {

// Read-only SQLite connection to one seeded file, closed when the object goes out of scope; every
// query goes through rows(), which one(), column() and tables() narrow down.
class SeededFile
{
public:
    explicit SeededFile(const QString &path)
    {
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // Without SQLITE_OPEN_CREATE a missing file is not created, so each later query fails to
        // prepare and adds its own failure through rows().
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    // sqlite3_close also releases the handle left behind by a failed open.
    ~SeededFile() { sqlite3_close(m_db); }

    // Every row of a query, each cell as text (NULL as a null QString).
    QList<QStringList> rows(const QString &sql) const
    {
        // Steps the statement row by row and reads each column with sqlite3_column_text, so
        // numbers come back as text; COUNT(*) of an empty table, for example, reads "0".
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        // A query that does not prepare adds a failure naming the SQL and yields no rows, which
        // one() turns into a null string and column() into an empty list.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
            return out;
        }
        // Stepping stops at the first result that is not a row, so an error midway ends the list
        // as if the rows were done.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                // sqlite3_column_text gives a null pointer for SQL NULL; keeping that as a null
                // QString lets callers tell NULL apart from empty text.
                r.append(t ? QString::fromUtf8(t) : QString());
            }
            out.append(r);
        }
        sqlite3_finalize(st);
        return out;
    }
    // First cell of the first row, or a null QString when the query yields nothing.
    QString one(const QString &sql) const
    {
        const auto r = rows(sql);
        return r.isEmpty() ? QString() : r.first().value(0);
    }
    // First cell of each row, in the order the query returns them.
    QStringList column(const QString &sql) const
    {
        QStringList out;
        for (const QStringList &r : rows(sql))
            out.append(r.value(0));
        return out;
    }
    // Table names sorted by name, so tests compare them with a sorted list of expected names.
    QStringList tables() const
    {
        return column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    }

private:
    sqlite3 *m_db = nullptr;
};

// The table as the database has it matches the definition: names, declared
// types, NOT NULL on the keys and the key order.
void expectTableAsDefined(const SeededFile &f, const Table &t)
{
    const auto info = f.rows(QStringLiteral("PRAGMA table_info(%1)").arg(t.name));
    // A differing column count stops only this helper, so the per-index comparison below never
    // reads past the definition's columns.
    ASSERT_EQ(info.size(), t.columns.size()) << t.name.toStdString();
    for (int i = 0; i < info.size(); ++i) {
        const Column &c = t.columns.at(i);
        EXPECT_EQ(info.at(i).value(1), c.name) << t.name.toStdString();
        EXPECT_EQ(info.at(i).value(2), c.declaredType()) << c.name.toStdString();
        // Keys must be declared NOT NULL, and every non-key column must read 0 here.
        EXPECT_EQ(info.at(i).value(3), c.isKey() ? QStringLiteral("1") : QStringLiteral("0")) << c.name.toStdString();
        // For a key of two columns, A then B, A must read 1 and B 2; a column outside the key
        // reads 0, so its keyPosition must be 0.
        EXPECT_EQ(info.at(i).value(5), QString::number(c.keyPosition)) << c.name.toStdString();
    }
}

// Takes the list by value and sorts the copy, leaving the caller's list as it was.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST(SeededDatabases, WorkDatabasesHoldTheBaseTablesWithRowsThatFit)
{
    const Schema &s = Schema::builtin();
    // Each of the six kinds is checked in turn, and SCOPED_TRACE tags every failure with its kind.
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        SeededFile f(seeded::workDatabase(kind));
        QStringList expected;
        // A work database holds the copied tables plus the work tables and nothing else, since the
        // sorted name lists must match exactly.
        for (const Table &t : s.copiedTables() + s.tables(TableSet::Work))
            expected.append(t.name);
        ASSERT_EQ(f.tables(), sorted(expected));
        for (const Table &t : s.copiedTables() + s.tables(TableSet::Work)) {
            expectTableAsDefined(f, t);
            // Only code tables must be delivered with rows; other tables may be empty.
            if (t.set == TableSet::Code) {
                EXPECT_GT(f.one(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toInt(), 0)
                    << t.name.toStdString();
            }
            // Every delivered value fits its column as the program counts it.
            QStringList names;
            for (const Column &c : t.columns)
                names.append(c.name);
            // Columns are selected in the definition's order, so cell i of each row belongs to
            // t.columns.at(i).
            for (const QStringList &row :
                 f.rows(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), t.name)))
                for (int i = 0; i < row.size(); ++i)
                    if (!row.at(i).isNull() && t.columns.at(i).textWidth() > 0) {
                        EXPECT_LE(gbk::length(row.at(i)), t.columns.at(i).textWidth())
                            << t.name.toStdString() << "." << names.at(i).toStdString() << " "
                            << row.at(i).toStdString();
                    }
        }
        // A fresh database lists no years yet and keeps SQLite's delete journal mode.
        EXPECT_EQ(f.one(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR")), QStringLiteral("0"));
        EXPECT_EQ(f.one(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    }
}

TEST(SeededDatabases, SettingsRowCarriesEachKindsLimits)
{
    // Values expected in QX_MAXFINISHMAN, QX_MAXFINISHUNIT and QX_AWARDNAME for each kind.
    struct Case
    {
        int kind;
        const char *men;
        const char *units;
        const char *name;
    };
    const Case cases[] = {
        {1, "1", "1", "突出贡献奖（个人）"}, {2, "5", "5", "自然科学奖"}, {3, "6", "6", "技术发明奖"},
        {4, "15", "10", "科技进步奖"},       {5, "1", "1", "国际合作奖"}, {6, "15", "10", "突出贡献奖（集体）"},
    };
    for (const Case &c : cases) {
        SeededFile f(seeded::workDatabase(c.kind));
        const auto rows = f.rows(QStringLiteral("SELECT QX_KEY, QX_MAXFINISHMAN, QX_MAXFINISHUNIT, QX_ERRORMODE,"
                                                " QX_AWARDTYPE, QX_AWARDNAME, QX_DBVERSION FROM TB_QX_GLOBAL"));
        // The settings table must hold exactly one row; the ASSERT ends the whole test at the
        // first kind that differs.
        ASSERT_EQ(rows.size(), 1) << c.kind;
        // Besides the per-kind values, the key must be QX, the error mode 0, the award type the
        // kind's own number and the database version 1; kind 4, for example, expects QX, 15, 10,
        // 0, 4, its name, 1.
        EXPECT_EQ(rows.first(), QStringList({QStringLiteral("QX"), QString::fromLatin1(c.men),
                                             QString::fromLatin1(c.units), QStringLiteral("0"), QString::number(c.kind),
                                             QString::fromUtf8(c.name), QStringLiteral("1")}));
    }
}

TEST(SeededDatabases, CodesThatTheProgramWritesOrTheGuidesListAreThere)
{
    // Most checks read kind 2 or kind 4; the loop below opens kinds 1, 5 and 6 itself.
    SeededFile two(seeded::workDatabase(2)), four(seeded::workDatabase(4));
    // Award sorts new projects receive, and the progress award's classes.
    EXPECT_EQ(four.column(QStringLiteral("SELECT ST_CODE FROM T_JB_AWARDSORT ORDER BY ST_CODE")),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // Each kind offers its own review groups; kinds 1, 5, 6 the one group
    // their new projects receive.
    EXPECT_EQ(two.column(QStringLiteral("SELECT ST_CODE FROM T_XK_MAJORGRP ORDER BY ST_CODE")),
              QStringList({"10100", "10200", "10300", "10400", "10500", "10600", "10700", "10800", "10900"}));
    EXPECT_EQ(four.one(QStringLiteral("SELECT COUNT(*) FROM T_XK_MAJORGRP")), QStringLiteral("33"));
    EXPECT_EQ(four.one(QStringLiteral("SELECT ST_CHDESCR FROM T_XK_MAJORGRP WHERE ST_CODE = '23600'")),
              QStringLiteral("预防医学"));
    // Kinds 1, 5 and 6 each hold a single review group, and no discipline row there may carry a
    // different XK_GRPNO.
    for (auto [kind, group] : {std::pair{1, "30000"}, std::pair{5, "40000"}, std::pair{6, "50000"}}) {
        SeededFile f(seeded::workDatabase(kind));
        EXPECT_EQ(f.column(QStringLiteral("SELECT ST_CODE FROM T_XK_MAJORGRP")),
                  QStringList({QString::fromLatin1(group)}));
        // Every discipline sits in that group.
        EXPECT_EQ(
            f.one(
                QStringLiteral("SELECT COUNT(*) FROM T_XK_MAJORCODE WHERE XK_GRPNO <> '%1'").arg(QLatin1String(group))),
            QStringLiteral("0"));
    }
    // A discipline's group is one of the kind's review groups.
    EXPECT_EQ(two.one(QStringLiteral(
                  "SELECT COUNT(*) FROM T_XK_MAJORCODE WHERE XK_GRPNO NOT IN (SELECT ST_CODE FROM T_XK_MAJORGRP)")),
              QStringLiteral("0"));
    // Counts the disciplines whose group is missing from the kind's group table; the count must be
    // zero for both kinds.
    EXPECT_EQ(four.one(QStringLiteral(
                  "SELECT COUNT(*) FROM T_XK_MAJORCODE WHERE XK_GRPNO NOT IN (SELECT ST_CODE FROM T_XK_MAJORGRP)")),
              QStringLiteral("0"));
    // A discipline's full code is its three parts joined, so one row's parts must join to 1101700.
    EXPECT_EQ(
        two.one(QStringLiteral(
            "SELECT XK_CHDESCR FROM T_XK_MAJORCODE WHERE XK_MAJORCODE1 || XK_MAJORCODE2 || XK_MAJORCODE3 = '1101700'")),
        QStringLiteral("数论"));
    // Task sources differ between the kinds from E on.
    EXPECT_EQ(two.one(QStringLiteral("SELECT ST_CHDESCR FROM T_LY_SOCUCODE WHERE ST_CODE = 'E'")),
              QStringLiteral("国际合作"));
    // Code E must read differently in kind 4 than in kind 2, and kind 4 has a code G that kind 2
    // lacks.
    EXPECT_EQ(four.one(QStringLiteral("SELECT ST_CHDESCR FROM T_LY_SOCUCODE WHERE ST_CODE = 'E'")),
              QStringLiteral("企业"));
    EXPECT_EQ(four.one(QStringLiteral("SELECT ST_CHDESCR FROM T_LY_SOCUCODE WHERE ST_CODE = 'G'")),
              QStringLiteral("自选"));
    EXPECT_EQ(two.one(QStringLiteral("SELECT COUNT(*) FROM T_LY_SOCUCODE WHERE ST_CODE = 'G'")), QStringLiteral("0"));
    // National standard lists.
    struct Count
    {
        const char *sql;
        int atLeast;
    };
    // These are lower bounds only, so the lists may grow; each count is read from kind 2.
    const Count counts[] = {
        {"SELECT COUNT(*) FROM T_MZ_NATIONCODE", 56},
        {"SELECT COUNT(*) FROM T_SF_PROVINCE", 34},
        {"SELECT COUNT(*) FROM T_GB_NATIONCODE", 240},
        {"SELECT COUNT(*) FROM T_HY_ETRADECODE", 20},
        {"SELECT COUNT(*) FROM T_BM_RECOMDEPT WHERE ST_CHDESCR LIKE '%科学技术厅'", 20},
        {"SELECT COUNT(*) FROM T_CQ_SORTCODE", 5},
        {"SELECT COUNT(*) FROM T_DW_UNPROCODE", 10},
    };
    for (const Count &c : counts)
        EXPECT_GE(two.one(QString::fromUtf8(c.sql)).toInt(), c.atLeast) << c.sql;
    EXPECT_EQ(two.one(QStringLiteral("SELECT ST_CHDESCR FROM T_MZ_NATIONCODE WHERE ST_CODE = '56'")),
              QStringLiteral("基诺族"));
    EXPECT_EQ(two.one(QStringLiteral("SELECT ST_CHDESCR FROM T_SF_PROVINCE WHERE ST_CODE = 'BJ'")),
              QStringLiteral("北京市"));
    EXPECT_EQ(two.one(QStringLiteral("SELECT ST_CHDESCR || '/' || ST_HPID FROM T_GB_NATIONCODE WHERE ST_CODE = '156'")),
              QStringLiteral("中国/CN"));
    EXPECT_EQ(two.one(QStringLiteral("SELECT ST_CHDESCR FROM T_MJ_SECRCODE WHERE ST_CODE = '3'")),
              QStringLiteral("绝密"));
}

TEST(SeededDatabases, DictionaryDescribesEveryColumnOfTheYearTables)
{
    const Schema &s = Schema::builtin();
    // Only kind 3's dictionary is checked.
    SeededFile f(seeded::workDatabase(3));
    int columns = 0;
    for (const Table &t : s.yearTables()) {
        // Totals the definitions' columns, to compare with the dictionary's row count below.
        columns += t.columns.size();
        QStringList names;
        for (const Column &c : t.columns)
            names.append(c.name);
        // Ordered by LL_ID, the dictionary's column names must match the definition's order, not
        // just its set of names.
        EXPECT_EQ(
            f.column(
                QStringLiteral("SELECT LL_CNAME FROM TB_LL_COLLIST WHERE BL_TNAME = '%1' ORDER BY LL_ID").arg(t.name)),
            names)
            << t.name.toStdString();
        EXPECT_EQ(f.one(QStringLiteral("SELECT BL_CTNAME FROM TB_BL_TABLELIST WHERE BL_TNAME = '%1'").arg(t.name)),
                  t.chineseName);
    }
    // Because the totals must be equal, the dictionary may hold no column rows beyond those of the
    // year tables.
    EXPECT_EQ(f.one(QStringLiteral("SELECT COUNT(*) FROM TB_LL_COLLIST")).toInt(), columns);
    // The table list is checked against a fixed count rather than against the schema's year
    // tables.
    EXPECT_EQ(f.one(QStringLiteral("SELECT COUNT(*) FROM TB_BL_TABLELIST")), QStringLiteral("43"));
    struct Case
    {
        const char *column;
        const char *row;
    };
    // Each case joins eight dictionary fields with '|'; IFNULL turns a missing foreign-key table
    // into an empty last field, so a row without one ends in '|'.
    const Case cases[] = {
        // table.column -> LL_CCNAME, LL_ORATYPE, LL_ADPTYPE, LL_WIDTH, LL_DEC, LL_ISPKEY, LL_NULLVAILD, LL_FKTABLE
        {"T_XM_BASEINFO.XM_ID", "项目编号|varchar|varchar|40|0|Y|Y|"},
        {"T_XM_BASEINFO.XM_FINISHDATE", "项目完成时间|date|date|10|0|N|N|"},
        {"T_XM_BASEINFO.XK_MAJORCODE1", "学科分类一|varchar|varchar|7|0|N|N|T_XK_MAJORCODE"},
        {"T_RY_FINISHMAN.RY_NO", "排名|number|numeric|15|0|Y|Y|"},
        {"T_XX_INVEST.XX_INVESTGROSS", "项目总投资额|number|numeric|15|2|N|N|"},
        {"T_NR_STUDYCONT.NR_CONT", "详细内容文档|long raw|long binary|0|0|N|N|"},
        {"T_XM_BASEINFO.XM_GRPSNDTM", "评审组发送时间|date|datetime|19|0|N|N|"},
        {"T_ZL_PATENT.CQ_NATION", "国（区）别|varchar|varchar|30|0|N|N|T_GB_NATIONCODE"},
        {"T_JB_AWARDSORT.ST_CODE", "代码|char|char|1|0|Y|Y|"},
    };
    for (const Case &c : cases) {
        // "T_XM_BASEINFO.XM_ID" splits into the table T_XM_BASEINFO and the column XM_ID, which
        // fill the query's two placeholders.
        const QStringList tc = QString::fromLatin1(c.column).split(QLatin1Char('.'));
        EXPECT_EQ(f.one(QStringLiteral(
                            "SELECT LL_CCNAME || '|' || LL_ORATYPE || '|' || LL_ADPTYPE || '|' || LL_WIDTH || '|' ||"
                            " LL_DEC || '|' || LL_ISPKEY || '|' || LL_NULLVAILD || '|' || IFNULL(LL_FKTABLE, '')"
                            " FROM TB_LL_COLLIST WHERE BL_TNAME = '%1' AND LL_CNAME = '%2'")
                            .arg(tc.at(0), tc.at(1))),
                  QString::fromUtf8(c.row))
            << c.column;
    }
}

TEST(SeededDatabases, TransferDatabaseHoldsTheEmptyProjectTables)
{
    const Schema &s = Schema::builtin();
    SeededFile f(seeded::transferDatabase());
    QStringList expected;
    // The transfer database must hold exactly the project tables, each as defined and each without
    // rows.
    for (const Table &t : s.tables(TableSet::Project))
        expected.append(t.name);
    ASSERT_EQ(f.tables(), sorted(expected));
    for (const Table &t : s.tables(TableSet::Project)) {
        expectTableAsDefined(f, t);
        EXPECT_EQ(f.one(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)), QStringLiteral("0"));
    }
}
