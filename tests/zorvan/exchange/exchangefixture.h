/*
 * Test support for moving projects between two kind-4 installations of different years.
 * makeInstallation builds each one from the seeded databases and creates its year tables and its
 * page. activate switches the registry, data sources, globals, current folder and page over to one
 * installation, and the code under test uses whichever was activated last. seedProject writes one
 * project into all fourteen year tables plus its project document file; dumpProject and hashTree
 * give the exact rows and file hashes that two states are compared by. ExchangeTest sets up both
 * installations, leaves the first active, and afterwards releases the pages, the connections and
 * gtr_mov.
 */
#pragma once
// Installations for exchange tests: each a folder with DAT, FRM (DB.ORG),
// EXP and IMP, a copy of the seeded work database of kind 4 with the tables
// of its year, and the base-information page's list as a stand-in window.
// Activating one points the registry (installation folder, data sources) and
// the application globals at it, as a machine running that installation.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/database/yeartables.h"
#include "zorvan/exchange/transferformat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <charconv>
#include <memory>

namespace exchangetest {

// A file that cannot be opened reads as empty, the same as an empty file.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // True only when the whole array is written.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A project document: a zip-like body with a PNG picture inside, different per seed.
inline QByteArray documentBytes(quint32 seed, int size = 150000)
{
    // A seeded generator: one seed always gives the same bytes, and a different seed gives
    // different ones.
    QRandomGenerator g(seed);
    QByteArray b = QByteArray::fromHex("504b0304") + "word/media/image1.png" + QByteArray::fromHex("89504e470d0a1a0a");
    // Random bytes are added one at a time until size is reached. A size smaller than the fixed
    // header leaves the header as it is, longer than size.
    while (b.size() < size)
        b.append(char(g.bounded(256)));
    return b;
}

// Path -> SHA-256 of every file below folder (hidden ones too).
inline QMap<QString, QByteArray> hashTree(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // Hidden and system files are included and subfolders are walked; the keys are full paths,
    // folder prefix included.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // An unreadable file hashes as empty content.
        out.insert(p, QCryptographicHash::hash(readFile(p), QCryptographicHash::Sha256).toHex());
    }
    return out;
}

// The texts of the boxes shown, in their order.
inline QStringList shownTexts()
{
    QStringList out;
    for (const ui::ShownBox &box : ui::script::boxes())
        out << box.text;
    return out;
}

// The base-information page's list: every project of the year, keyed and
// ordered as the real page is.
class BaseInfoPage : public Window
{
public:
    // The select reads the given year's base-information table, ordered by XM_PNO then XM_ID, with
    // xm_id as key. The page attaches to whichever gtr_work is current and registers itself as
    // w_baseinfo, so it must be built after activate.
    explicit BaseInfoPage(const QString &year)
    {
        dw_work = new dw::DataWindow(this);
        dw_work->setObjectName(QStringLiteral("dw_work"));
        const QString json = QString::fromUtf8(R"json({"name": "d_baseinfo_test", "presentation": "grid",
          "select": "SELECT XM_ID, XM_PNO, XM_NAME, XM_DPTSNDIP, XM_GRPSNDIP, BM_DEPTCODE, XM_ASKNO, XM_CHECKCODE FROM T_XM_BASEINFO%1 ORDER BY XM_PNO, XM_ID",
          "columns": [
            {"name": "xm_id", "dbname": "xm_id", "type": "char(40)", "key": true},
            {"name": "xm_pno", "dbname": "xm_pno", "type": "char(20)"},
            {"name": "xm_name", "dbname": "xm_name", "type": "char(100)"},
            {"name": "xm_dptsndip", "dbname": "xm_dptsndip", "type": "char(20)"},
            {"name": "xm_grpsndip", "dbname": "xm_grpsndip", "type": "char(20)"},
            {"name": "bm_deptcode", "dbname": "bm_deptcode", "type": "char(5)"},
            {"name": "xm_askno", "dbname": "xm_askno", "type": "char(10)"},
            {"name": "xm_checkcode", "dbname": "xm_checkcode", "type": "char(20)"}]})json")
                                 .arg(year);
        QString error;
        dw_work->dataStore()->setDefinition(dw::Definition::fromJson(json.toUtf8(), &error));
        dw_work->setTransObject(gtr_work);
        windows::rememberAs(QStringLiteral("w_baseinfo"), this);
    }
    dw::DataWindow *dw_work;
};

// The folder has no trailing slash, so path tails start with '/'. The work transaction is owned
// here, and the page is deleted in ExchangeTest::TearDown.
struct Installation
{
    QString folder;
    QString year;
    std::unique_ptr<Transaction> work;
    BaseInfoPage *page = nullptr;

    QString path(const QString &tail) const { return folder + tail; }
};

// Points registry and globals at an installation.
inline void activate(Installation &inst)
{
    // The registry entry, both data sources and the globals all name one installation at a time,
    // so this must run before any work on an installation.
    registry::set(kQxstaKey, QStringLiteral("QELD"), inst.folder);
    dbtest::registerDataSource(QStringLiteral("QXWRK"), inst.path(QStringLiteral("/DAT/VNWRK4.DB")));
    dbtest::registerDataSource(QStringLiteral("QXMOV"), inst.path(QStringLiteral("/DAT/VNMOV.DB")));
    gtr_work = inst.work.get();
    gs_year = inst.year;
    gs_awardtype = QStringLiteral("4");
    // Relative paths that the program opens then resolve inside this installation.
    QDir::setCurrent(inst.folder);
    // There is no page yet on the first call from makeInstallation. Later calls register the page
    // again and retrieve its list with this installation's transaction.
    if (inst.page) {
        windows::rememberAs(QStringLiteral("w_baseinfo"), inst.page);
        inst.page->dw_work->setTransObject(gtr_work);
        inst.page->dw_work->retrieve();
    }
}

// Each ASSERT returns from this function only, so a failed step leaves the installation half built
// while the caller goes on.
inline void makeInstallation(Installation &inst, const QString &folder, const QString &year)
{
    inst.folder = folder;
    inst.year = year;
    for (const char *d : {"/DAT", "/FRM", "/EXP", "/IMP"})
        QDir().mkpath(folder + QLatin1String(d));
    // pic sits beside the installation folder, not inside it.
    QDir().mkpath(folder + QStringLiteral("/../pic"));
    ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(4), inst.path(QStringLiteral("/DAT/VNWRK4.DB"))));
    ASSERT_TRUE(seeded::copyTo(seeded::transferDatabase(), inst.path(QStringLiteral("/FRM/DB.ORG"))));
    // The transaction exists before activate, so gtr_work points at it. It connects only after
    // activate, once QXWRK names this installation's database.
    inst.work = std::make_unique<Transaction>();
    activate(inst);
    ASSERT_EQ(dbtest::connect(*inst.work, QStringLiteral("QXWRK")), 0) << inst.work->SQLErrText.toStdString();
    // The year row is written before uf_inityeartable runs, and everything is committed after it.
    ASSERT_EQ(inst.work->execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {year}), 0);
    ASSERT_TRUE(uf_inityeartable());
    ASSERT_EQ(inst.work->commit(), 0);
    // The page comes after the year tables because its select names one of them; the second
    // activate retrieves its list.
    inst.page = new BaseInfoPage(year);
    activate(inst);
}

// Rows of a project in the fourteen tables of a year, every value with its
// storage class, in key order, as SQLite itself reads the file (not through
// the program's own reading, which a round trip must not be judged by): equal
// dumps mean equal projects. A REAL is written with every digit it holds.
inline QStringList dumpProject(Transaction *t, const QString &year, const QString &id)
{
    QStringList out;
    sqlite3 *db = nullptr;
    // The file is opened read-only, on a connection apart from the program's own.
    if (sqlite3_open_v2(t->databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << t->databaseFile().toStdString();
        // sqlite3_open_v2 can return a handle even when it fails, and closing a null handle does
        // nothing, so the close runs either way.
        sqlite3_close(db);
        return out;
    }
    const QByteArray key = id.toUtf8();
    for (const exchange::MovTable &m : exchange::exportTables()) {
        // The year is appended to each table name. ORDER BY 2, 1 sorts on the second column and
        // then the first, which gives a fixed row order.
        const QByteArray sql =
            QStringLiteral("SELECT * FROM %1%2 WHERE XM_ID = ? ORDER BY 2, 1").arg(m.table, year).toUtf8();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << m.table.toStdString() << ": " << sqlite3_errmsg(db);
            // A table that fails to prepare is reported and skipped; the other tables are still
            // dumped.
            continue;
        }
        // SQLITE_TRANSIENT makes SQLite copy the key.
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                QString v;
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL:
                    v = QStringLiteral("<null>");
                    break;
                case SQLITE_INTEGER:
                    v = QStringLiteral("integer:%1").arg(sqlite3_column_int64(st, i));
                    break;
                case SQLITE_FLOAT: {
                    char text[32];
                    // to_chars without a precision writes the shortest text that reads back as the
                    // same double, so two REALs dump alike only when their values are equal; 32
                    // bytes is more than that text needs.
                    const auto r = std::to_chars(text, text + sizeof text, sqlite3_column_double(st, i));
                    v = QStringLiteral("real:") + QString::fromLatin1(text, int(r.ptr - text));
                    break;
                }
                case SQLITE_BLOB:
                    v = QStringLiteral("blob:")
                        + QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                                         sqlite3_column_bytes(st, i))
                                                  .toHex());
                    break;
                // Any other type is text. Its byte count is taken after sqlite3_column_text, so it
                // measures the UTF-8 form.
                default:
                    v = QStringLiteral("text:")
                        + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                            sqlite3_column_bytes(st, i));
                }
                // Column names are upper-cased, so a difference of case in the schema does not
                // change the dump.
                cols << QString::fromUtf8(sqlite3_column_name(st, i)).toUpper() + QLatin1Char('=') + v;
            }
            // Each row becomes one line of the form TABLE|COLUMN=type:value|...
            out << m.table + QLatin1Char('|') + cols.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A project of kind 4 in every one of the fourteen tables, with Chinese text,
// quotes, NULLs, large numbers and dates; variant changes its values.
inline void seedProject(Installation &inst, const QString &id, const QString &name, int variant = 0)
{
    Transaction *t = inst.work.get();
    const QString y = inst.year;
    const QString v = QString::number(variant);
    auto ex = [&](const QString &sql, const QVariantList &params) {
        // An ASSERT here returns from the lambda only, so seeding goes on after a failed
        // statement. The %1 in each statement takes the year.
        ASSERT_EQ(t->execute(sql.arg(y), params), 0) << sql.toStdString() << " " << t->SQLErrText.toStdString();
    };
    // XM_CHECKCODE gets a null QString and XM_GRPRCVIP an empty one. The start date is built from
    // variant + 1, which is a valid day for variants 0 to 8.
    ex(QStringLiteral(
           "INSERT INTO T_XM_BASEINFO%1 (XM_ID, XM_NAME, JZ_AWARDSORTCODE, BM_DEPTCODE, XM_ASKNO, XM_CHECKCODE,"
           " XM_STARTDATE, XM_GRPSNDTM, XM_PLANNAME, XM_GRPRCVIP) VALUES (?, ?, '4', '001', ?, ?, ?, ?, ?, ?)"),
       {id, name, QStringLiteral("A") + v, QString(), QStringLiteral("2003-04-0%1").arg(variant + 1),
        QStringLiteral("2004-05-06 07:08:09"), QStringLiteral("计划\"引号\"与'单引号' %1").arg(variant),
        QString(QLatin1String(""))});
    // RY_ARDBKPRNNUM takes 2^53 - 1 minus 1 to 3, large integers that a double still holds
    // exactly. Finisher 2 has a null birthday.
    for (int i = 1; i <= 3; ++i)
        ex(QStringLiteral("INSERT INTO T_RY_FINISHMAN%1 (XM_ID, RY_NO, RY_NAME, RY_BIRTHDAY, RY_CONTRIBUTE, "
                          "RY_ARDBKPRNNUM) VALUES (?, ?, ?, ?, ?, ?)"),
           {id, i, QStringLiteral("完成人%1之%2").arg(i).arg(variant),
            i == 2 ? QVariant() : QVariant(QStringLiteral("1970-01-1%1").arg(i)), QStringLiteral("贡献'%1'").arg(i),
            9007199254740991.0 - i});
    for (int i = 1; i <= 2; ++i)
        ex(QStringLiteral("INSERT INTO T_DW_FINISHUNIT%1 (XM_ID, DW_NO, DW_NAME, DW_POSTCODE, DW_ARDBKPRNTM) VALUES "
                          "(?, ?, ?, ?, ?)"),
           {id, i, QStringLiteral("单位%1号 %2").arg(i).arg(variant), QStringLiteral("10008%1").arg(i), QVariant()});
    ex(QStringLiteral(
           "INSERT INTO T_SJ_GETAWARD%1 (XM_ID, SJ_ID, SJ_XMNAME, SJ_DATE, SJ_NAME) VALUES (?, 1, ?, '2001-02-03', ?)"),
       {id, QStringLiteral("获奖项目") + v, QStringLiteral("国家科技进步奖")});
    // An amount ending in .25, which binary holds exactly, and a text with a line break in it.
    ex(QStringLiteral(
           "INSERT INTO T_XX_INVEST%1 (XM_ID, XX_INVESTGROSS, XX_REWARDTERM, XX_CALCBASE) VALUES (?, ?, ?, ?)"),
       {id, 123456789012.25 + variant, 0.5, QStringLiteral("依据\n第二行")});
    ex(QStringLiteral("INSERT INTO T_XX_PARTICULAR%1 (XM_ID, XX_BRIEF, XX_ESTBKG) VALUES (?, ?, ?)"),
       {id, QStringLiteral("简介") + v, QVariant()});
    // Each year gets a large negative amount and 1e-3, which binary cannot hold exactly.
    for (const char *yr : {"2001", "2002", "2003"})
        ex(QStringLiteral("INSERT INTO T_XY_MILEAGE%1 (XM_ID, XY_YEAR, XY_ADDINTEREST, XY_ADDTAX) VALUES (?, ?, ?, ?)"),
           {id, QString::fromLatin1(yr), -1e15, 1e-3});
    ex(QStringLiteral("INSERT INTO T_YY_APPLICATION%1 (XM_ID, XX_INVENT, XX_APPLICATION) VALUES (?, ?, ?)"),
       {id, QStringLiteral("创新点") + v, QStringLiteral("应用")});
    ex(QStringLiteral("INSERT INTO T_ZL_PATENT%1 (XM_ID, CQ_ID, CQ_NAME, CQ_NO) VALUES (?, 1, ?, ?)"),
       {id, QStringLiteral("专利一"), QStringLiteral("ZL2004")});
    ex(QStringLiteral("INSERT INTO T_YJ_RECOMADV%1 (XM_ID, XX_RECOMADV) VALUES (?, ?)"),
       {id, QStringLiteral("同意推荐") + v});
    ex(QStringLiteral("INSERT INTO T_YJ_SPECADV%1 (XM_ID, ZJ_NO, ZJ_NAME, ZJ_ADVICE) VALUES (?, 1, ?, ?)"),
       {id, QStringLiteral("专家甲"), QStringLiteral("意见")});
    ex(QStringLiteral("INSERT INTO T_FJ_APPUNIT%1 (XM_ID, YY_ID, DW_UNITNAME, YY_BENEFIT) VALUES (?, 1, ?, ?)"),
       {id, QStringLiteral("应用单位"), 42.0});
    ex(QStringLiteral("INSERT INTO T_FJ_PROVEFILE%1 (XM_ID, FJ_CONT) VALUES (?, ?)"), {id, QStringLiteral("附件")});
    ex(QStringLiteral("INSERT INTO T_FJ_CATALOG%1 (XM_ID, LW_PAPER, QT_OTHERS) VALUES (?, ?, ?)"),
       {id, QStringLiteral("论文"), QVariant()});
    ASSERT_EQ(t->commit(), 0);
    // The project document is written as DAT/NR<id>.WRD, its bytes seeded from the id and the
    // variant.
    ASSERT_TRUE(writeFile(inst.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")),
                          documentBytes(qHash(id) + variant)));
    // Refreshed so that the page lists the new project.
    if (inst.page)
        inst.page->dw_work->retrieve();
}

class ExchangeTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        // Installation a takes the environment's install folder and year 2004, and b its own
        // folder and 2005. a is activated last, so every test starts on it.
        makeInstallation(a, env->installFolder(), QStringLiteral("2004"));
        makeInstallation(b, env->root() + QStringLiteral("/instB/zorvan"), QStringLiteral("2005"));
        activate(a);
    }
    void TearDown() override
    {
        for (Installation *i : {&a, &b}) {
            // Deleting a null page does nothing. The connection is dropped only when a transaction
            // was made.
            delete i->page;
            if (i->work)
                i->work->disconnect();
        }
        // A test may leave gtr_mov set; it is released here.
        if (gtr_mov)
            uf_releasetrans(gtr_mov);
        // Cleared so the global points at neither transaction once a and b are destroyed with the
        // fixture.
        gtr_work = nullptr;
        TessalyTest::TearDown();
    }
    Installation a, b;
};

} // namespace exchangetest
