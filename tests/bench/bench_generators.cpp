// Timing of the generators, template copy to saved document (no printing),
// one line per kind at its limits, side by side with the floor: the same rows
// and code look-ups read bare through Qt SQL, plus an unzip and re-zip of the
// resulting document. Run by hand: build/tests/bench_generators [runs]. Not a
// test: it asserts nothing.

#include "bench/benchdocs.h"
#include "bench/quick.h"
#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/registry/settings.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/services/nvo_word.h"
#include "vellisk/generators/generators.h"
#include "zorvan/startup/appobject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <zip.h>

namespace {

// Project id that every inserted row carries through insert() and that every bare read filters on;
// it also names the project document NRP-BENCH.WRD.
const QString kId = QStringLiteral("P-BENCH");

// Row counts for one output line. The kind selects the seeded work database, the BK template and
// the generator; the other fields set how many rows writeProject puts in each repeated table.
struct Limits
{
    int kind, finishers, units, awards, rights, experts;
};

// Takes the vector by value and returns the upper middle after sorting. With the default 15 timed
// runs that is index 7, the true median.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each call adds XM_ID, so every row belongs to kId. Columns, placeholders and values are built in
// one pass over the map, so they stay aligned. The table name gets gs_year appended (T_XM_BASEINFO
// becomes T_XM_BASEINFO2005), so gs_year must be set before the first call.
void insert(Transaction &t, const QString &table, QVariantMap row)
{
    row.insert(QStringLiteral("XM_ID"), kId);
    QStringList cols, marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    t.execute(QStringLiteral("INSERT INTO %1%2 (%3) VALUES (%4)")
                  .arg(table, gs_year, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              values);
}

void writeProject(Transaction &t, const Limits &l)
{
    // 800 copies of one character fill every long text field, so the generator works at the text
    // limits.
    const QString text800 = QString(800, QChar(0x7814));
    insert(t, QStringLiteral("T_XM_BASEINFO"),
           {{"XM_NO", "NO-1"},
            {"XM_NAME", "基准项目"},
            {"BM_DEPTCODE", l.kind == 2 ? "000" : "11"},
            {"SF_PUBLIC", "1"},
            {"MJ_SECRCODE", "1"},
            {"XM_FIXSECRDATE", "2003-05-17"},
            {"XK_MAJORCODE1", "11014"},
            {"XK_MAJORCODE2", "11017"},
            {"XK_MAJORCODE3", "1102100"},
            {"HY_ETRADECODE", "C"},
            {"LY_SOCUCODE", "A2"},
            {"JB_AWARDCODE", "1"},
            {"XM_PLANNAME", text800},
            {"XM_STARTDATE", "2001-03-15"},
            {"XM_FINISHDATE", "2003-12-31"}});
    insert(t, QStringLiteral("T_XX_PARTICULAR"), {{"XX_BRIEF", text800}, {"XX_ESTBKG", text800}});
    insert(t, QStringLiteral("T_YY_APPLICATION"), {{"XX_INVENT", text800}});
    insert(t, QStringLiteral("T_YJ_RECOMADV"), {{"XX_RECOMADV", text800}});
    insert(t, QStringLiteral("T_FJ_PROVEFILE"), {{"FJ_CONT", text800}});
    insert(t, QStringLiteral("T_XX_INVEST"),
           {{"XX_INVESTGROSS", 1234.5}, {"XX_REWARDTERM", 3}, {"XX_CALCBASE", text800}, {"XX_SOCIBENEFIT", text800}});
    // Three yearly rows, 2002 to 2004, with added interest 0, 100.5 and 201.
    for (int y = 0; y < 3; ++y)
        insert(t, QStringLiteral("T_XY_MILEAGE"),
               {{"XY_YEAR", QString::number(2002 + y)},
                {"XY_ADDINTEREST", 100.5 * y},
                {"XY_ADDTAX", 20},
                {"XY_GETFRGEXCH", 3},
                {"XY_SAVEGROSS", 4}});
    // Repeated rows are numbered from 1. A limit of 0 inserts none of that kind.
    for (int i = 1; i <= l.finishers; ++i)
        insert(t, QStringLiteral("T_RY_FINISHMAN"),
               {{"RY_NO", i},
                {"RY_NAME", QStringLiteral("完成人%1").arg(i)},
                {"XB_SEXCODE", "1"},
                {"MZ_NATIONCODE", "01"},
                {"DP_SECTCODE", "01"},
                {"SF_HOMECOMING", "0"},
                {"WP_EDUCODE", "10"},
                {"ZC_TITLECODE", "011"},
                {"XW_DEGCODE", "2"},
                {"RY_BIRTHDAY", "1965-03-07"},
                {"RY_JIONDATE", "1998-03-01"},
                {"RY_FINISHDATE", "2003-12-31"},
                {"RY_UNIT", "工作单位"},
                {"RY_CONTRIBUTE", text800}});
    for (int i = 1; i <= l.units; ++i)
        insert(t, QStringLiteral("T_DW_FINISHUNIT"),
               {{"DW_NO", i},
                {"DW_NAME", QStringLiteral("单位%1").arg(i)},
                {"DX_UNPROCODE", "A1"},
                {"DW_CONTRIBUTE", text800}});
    for (int i = 1; i <= l.awards; ++i)
        insert(t, QStringLiteral("T_SJ_GETAWARD"),
               {{"SJ_ID", i},
                {"SJ_XMNAME", "获奖项目"},
                {"SJ_DATE", "1999-05-15"},
                {"SJ_NAME", "奖励"},
                {"SJ_GRADE", "一等"},
                {"SJ_GRANTDEPT", "部门"}});
    for (int i = 1; i <= l.rights; ++i)
        insert(t, QStringLiteral("T_ZL_PATENT"),
               {{"CQ_ID", i},
                {"CQ_NAME", "专利"},
                {"CQ_SORTCODE", "1"},
                {"CQ_NATION", "156"},
                {"CQ_APPNO", "申请号"},
                {"CQ_NO", "授权号"}});
    for (int i = 1; i <= l.experts; ++i)
        insert(t, QStringLiteral("T_YJ_SPECADV"),
               {{"ZJ_NO", i},
                {"ZJ_NAME", QStringLiteral("专家%1").arg(i)},
                {"YS_ACADECODE", "1"},
                {"ZJ_ADVICE", text800}});
    // One commit after all inserts, so the whole project is in the database before any timed run
    // begins.
    t.commit();
}

// The same reads bare: each table's rows, and one prepared look-up per code
// the generator translates.
void bareReads(Transaction &t, const Limits &l)
{
    static const char *const tables[] = {"T_XM_BASEINFO",   "T_DW_FINISHUNIT",  "T_RY_FINISHMAN",  "T_XX_INVEST",
                                         "T_XX_PARTICULAR", "T_YY_APPLICATION", "T_XX_PARTICULAR", "T_XY_MILEAGE",
                                         "T_SJ_GETAWARD",   "T_YJ_RECOMADV",    "T_YJ_SPECADV",    "T_ZL_PATENT",
                                         "T_FJ_PROVEFILE"};
    // Each table gets a fresh forward-only query. Every column of every row is read, so the cost
    // of fetching values counts, not only exec().
    for (const char *table : tables) {
        QSqlQuery q(t.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM %1%2 WHERE XM_ID = ?").arg(QLatin1String(table), gs_year));
        q.addBindValue(kId);
        q.exec();
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                q.value(c);
    }
    // Mirrors the generator's code look-ups per row kind. For kind 4 (15 finishers, 10 units, 23
    // rights, 0 experts): 10 + 120 + 20 + 46 + 0 = 196 look-ups.
    const int lookups = 10 + 8 * l.finishers + 2 * l.units + 2 * l.rights + l.experts;
    QSqlQuery q(t.database());
    // One statement is prepared once and reused for every look-up. Each look-up binds code "1"
    // against the same year table.
    q.prepare(QStringLiteral("SELECT ST_CHDESCR FROM T_XB_SEXCODE%1 WHERE upper(trim(ST_CODE)) = ?").arg(gs_year));
    for (int i = 0; i < lookups; ++i) {
        q.addBindValue(QStringLiteral("1"));
        q.exec();
        q.next();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Timed runs, 15 unless given on the command line.
    const int runs = benchquick::runs(argc, argv, 15);
    TestEnvironment env;
    zorvan::createEvent();
    // Written once and inserted into every generated document at the NR bookmark.
    const QString nr = env.installFolder() + QStringLiteral("/DAT/NR%1.WRD").arg(kId);
    benchdocs::writeProjectDocument(nr);
    // One line per kind. For example, kind 4 runs with 15 finishers, 10 units, 20 awards and 23
    // rights.
    const Limits limits[] = {{2, 5, 0, 0, 0, 5}, {3, 6, 0, 20, 23, 0}, {4, 15, 10, 20, 23, 0}};
    std::printf("| kind | rows | first run (ms) | median (ms) | floor (ms) | ratio |\n|---|---|---:|---:|---:|---:|\n");
    for (const Limits &l : limits) {
        const QString db = env.installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(l.kind);
        // QFile::copy does not overwrite an existing file, so the previous copy is removed first.
        QFile::remove(db);
        QFile::copy(seeded::workDatabase(l.kind), db);
        // Makes the copy owner-writable, so inserts work whatever permissions the seeded file has.
        QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dbtest::registerDataSource(QStringLiteral("QXWRK"), db);
        Transaction work;
        // The generators get only the id and the word object; the project is read through this
        // global, which is cleared after each kind.
        gtr_work = &work;
        dbtest::connect(work, QStringLiteral("QXWRK"));
        // Must be set before the year row, uf_inityeartable and writeProject, which all name the
        // 2005 tables.
        gs_year = QStringLiteral("2005");
        work.execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {gs_year});
        uf_inityeartable();
        work.commit();
        writeProject(work, l);
        const QString tmpl = QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/FRM/BK%1.ORG").arg(l.kind);
        const QString doc = env.installFolder() + QStringLiteral("/DAT/BK%1.DOC").arg(l.kind);
        const QString password = settings::value(settings::TemplatePassword);
        std::vector<double> times, floors;
        // Runs from 0 to runs inclusive, so there are runs + 1 passes. The first pass is reported
        // as "first run" and dropped from both medians.
        for (int r = 0; r <= runs; ++r) {
            QElapsedTimer t;
            t.start();
            // Each pass starts from a fresh template copy, so earlier edits do not pile up.
            QFile::remove(doc);
            QFile::copy(tmpl, doc);
            QFile::setPermissions(doc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            {
                nvo_word w;
                w.WDOpenDoc(doc, password);
                // Kinds other than 2 copy the award bookmark into award_all before generating, and
                // empty award and award_null afterwards.
                if (l.kind != 2) {
                    w.WDCopyBK(QStringLiteral("award"));
                    w.WDPaste2BK(QStringLiteral("award_all"));
                }
                if (l.kind == 2)
                    uf_gengjzrkxbook(kId, &w);
                else if (l.kind == 3)
                    uf_gengjjsfmbook(kId, &w);
                else
                    uf_gengjkjjbbook(kId, &w);
                w.WDInsFile2BK(QStringLiteral("NR"), nr);
                if (l.kind != 2) {
                    w.WDInsText2BK(QStringLiteral("award"), QString());
                    w.WDInsText2BK(QStringLiteral("award_null"), QString());
                }
                w.WDCloseDoc(true);
            }
            // nsecsElapsed divided by 1e6 gives fractional milliseconds.
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            QElapsedTimer f;
            f.start();
            // The floor is timed after the document exists: bare reads, then an unzip and re-zip
            // of that document into a .floor file.
            bareReads(work, l);
            benchdocs::unzipRezip(doc, doc + QStringLiteral(".floor"));
            floors.push_back(double(f.nsecsElapsed()) / 1e6);
        }
        const double first = times.front();
        times.erase(times.begin());
        floors.erase(floors.begin());
        // Ratio of the medians. A 120 ms median over a 40 ms floor prints 3.00.
        const double m = median(times), fl = median(floors);
        std::printf("| %d | %d finishers, %d units, %d awards, %d rights, %d experts | %.1f | %.1f | %.1f | %.2f |\n",
                    l.kind, l.finishers, l.units, l.awards, l.rights, l.experts, first, m, fl, m / fl);
        // The next kind replaces the database file, so the connection and the global are released
        // here.
        work.disconnect();
        gtr_work = nullptr;
    }
    return 0;
}
