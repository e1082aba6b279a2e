#include "support/journey.h"

#include "support/fixture.h"

#include "platform/registry/settings.h"
#include "platform/word/package.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>

namespace journey {

namespace {
// A cell's editor has the window's focus (its class, as the driver names it).
bool isEditor(const QString &focused)
{
    return focused.startsWith(QStringLiteral("QLineEdit")) || focused.startsWith(QStringLiteral("QPlainTextEdit"))
           || focused.startsWith(QStringLiteral("QTextEdit"));
}
} // namespace

bool seedInstallation(const TestEnvironment &env)
{
    const QString from = QStringLiteral(TESSALY_BINARY_DIR "/installation");
    const QString to = env.root() + QStringLiteral("/inst");
    if (!QFileInfo(from + QStringLiteral("/zorvan")).isDir())
        return false;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QString screen(const TestEnvironment &env)
{
    const QString config = env.root() + QStringLiteral("/screen.json");
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768,"
                " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    return QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config;
}

bool logIn(ProgramDriver &p, const TestEnvironment &env, int kind, const QString &year)
{
    if (!p.start(env.installFolder(), {screen(env)}))
        return false;
    if (!p.waitWindow(QStringLiteral("w_flash")) || !p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login"))
        || !p.waitWindow(QStringLiteral("w_login")))
        return false;
    const auto current = [&](const QString &path) {
        return p.get(QStringLiteral("w_login"), path);
    };
    if (current(QStringLiteral("ddlb_jz")).value(QStringLiteral("current")).toInt() != kind - 1) {
        if (!p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"), kind - 1))
            return false;
    }
    // The year list is filled once the kind is linked; a year not yet in it
    // is the next one, offered for a new year.
    const QJsonObject years = p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), [&](const QJsonObject &r) {
        return r.value(QStringLiteral("items")).toArray().contains(year);
    });
    if (!years.value(QStringLiteral("ok")).toBool())
        return false;
    if (!p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), year))
        return false;
    if (!p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), [&](const QJsonObject &r) {
             return r.value(QStringLiteral("text")).toString() == year;
         }).value(QStringLiteral("ok")).toBool())
        return false;
    return p.click(QStringLiteral("w_login"), QStringLiteral("cb_ok")) && p.waitWindow(QStringLiteral("w_xm_main"), 30000);
}

bool tool(ProgramDriver &p, const char *name)
{
    const QString path = QLatin1String(name);
    if (!p.waitGet(QStringLiteral("w_xm_main"), path, [](const QJsonObject &r) {
             return r.value(QStringLiteral("enabled")).toBool();
         }).value(QStringLiteral("ok")).toBool())
        return false;
    return p.click(QStringLiteral("w_xm_main"), path);
}

bool section(ProgramDriver &p, const QString &label)
{
    return p.clickItem(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"), label);
}

bool typeCell(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
              const QString &path)
{
    if (row == 0) {
        // The current row: the base page holds every project of the year.
        row = p.get(window, path).value(QStringLiteral("row")).toInt();
        if (row < 1)
            return false;
    }
    // A page that is not the active window takes the first click to come to
    // the front; the second puts the cursor in the cell.
    if (!isEditor(p.get(window).value(QStringLiteral("focused")).toString()) && !p.clickCell(window, path, row, column))
        return false;
    if (!p.clickCell(window, path, row, column))
        return false;
    // The click runs after its reply: keys go only once the cell has the cursor.
    const QJsonObject on = p.waitGet(window, path, [&](const QJsonObject &r) {
        return r.value(QStringLiteral("column")).toString() == column && r.value(QStringLiteral("row")).toInt() == row
               && isEditor(p.get(window).value(QStringLiteral("focused")).toString());
    });
    if (!on.value(QStringLiteral("ok")).toBool())
        return false;
    if (!p.key(QStringLiteral("End")))
        return false;
    for (int i = 0; i < 40; ++i)
        if (!p.key(QStringLiteral("Backspace")))
            return false;
    return p.type(text) && p.key(QStringLiteral("Tab"));
}

QString cellText(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &path)
{
    if (row == 0)
        row = p.get(window, path).value(QStringLiteral("row")).toInt();
    return p.cell(window, path, row, column).value(QStringLiteral("text")).toString().trimmed();
}

QStringList boxTexts(ProgramDriver &p)
{
    QStringList out;
    for (const QJsonObject &b : p.boxes())
        out << b.value(QStringLiteral("text")).toString();
    return out;
}

QVariant dbValue(const TestEnvironment &env, int kind, const QString &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray file = (env.installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind)).toUtf8();
    QVariant out;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// --- The journeys' fixture ------------------------------------------------------------------

void JourneyTest::SetUp()
{
    TessalyTest::SetUp();
    ASSERT_TRUE(seedInstallation(*env));
}

QString JourneyTest::year()
{
    return QString::number(QDate::currentDate().year() + 1);
}

int JourneyTest::projects(const QString &name) const
{
    return db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE XM_NAME = '%2'").arg(tableOf("T_XM_BASEINFO"), name)).toInt();
}

QString JourneyTest::idOf(const QString &name) const
{
    return db(QStringLiteral("SELECT XM_ID FROM %1 WHERE XM_NAME = '%2'").arg(tableOf("T_XM_BASEINFO"), name))
        .toString()
        .trimmed();
}

bool JourneyTest::openProject(ProgramDriver &p, const QString &label, const QString &name)
{
    if (!p.clickItem(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"), label)) {
        ADD_FAILURE() << "no item " << label.toStdString() << " in "
                      << QJsonDocument(p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm")))
                             .toJson()
                             .toStdString();
        return false;
    }
    return p.waitGet(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"), [&](const QJsonObject &r) {
                return r.value(QStringLiteral("text")).toString() == label
                       && cellText(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_name")) == name;
            }).value(QStringLiteral("ok")).toBool();
}

void JourneyTest::fillBase(ProgramDriver &p, const QList<QPair<QString, QString>> &values)
{
    for (const auto &v : values)
        ASSERT_TRUE(typeCell(p, QStringLiteral("w_baseinfo"), 0, v.first, v.second)) << v.first.toStdString();
    for (const auto &v : values)
        EXPECT_EQ(cellText(p, QStringLiteral("w_baseinfo"), 0, v.first), v.second) << v.first.toStdString();
}

void JourneyTest::quit(ProgramDriver &p)
{
    ASSERT_TRUE(p.answer({1}));
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("p_close")));
    EXPECT_EQ(p.waitExit(30000), 0) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxTexts(p).contains(QStringLiteral("您确信要退出本系统吗?")));
    for (const QString &text : boxTexts(p))
        EXPECT_FALSE(text.startsWith(QStringLiteral("发生错误的对象："))) << text.toStdString();
}

QString JourneyTest::recordPrints()
{
    const QString printed = env->root() + QStringLiteral("/printed.pdf");
    QFile script(env->root() + QStringLiteral("/print.sh"));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("#!/bin/sh\ncp \"$1\" '%1.part' && mv '%1.part' '%1'\n").arg(printed).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return settings::setValue(settings::PrintCommand, script.fileName()) ? printed : QString();
}

bool JourneyTest::writeInto(const QString &path, const QString &text)
{
    auto doc = word::Package::open(path);
    if (!doc)
        return false;
    const QString part = doc->mainPart();
    QByteArray xml = doc->bytes(part);
    const QByteArray para = QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>").arg(text).toUtf8();
    const int at = xml.lastIndexOf("<w:sectPr") >= 0 ? xml.lastIndexOf("<w:sectPr") : xml.lastIndexOf("</w:body>");
    if (at < 0)
        return false;
    xml.insert(at, para);
    doc->putPart(part, xml, doc->contentType(part));
    doc->save(path);
    return true;
}

QString JourneyTest::pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// --- The form pages (kinds 2, 3 and 4) ---------------------------------------------------------

QString recordWordProcessor(const TestEnvironment &env)
{
    const QString record = env.root() + QStringLiteral("/handed.txt");
    QFile script(env.root() + QStringLiteral("/writer.sh"));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(record).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return settings::setValue(settings::WordProcessorCommand, script.fileName()) ? record : QString();
}

QStringList handedToWordProcessor(const QString &record)
{
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool documentHolds(const QString &path, const QString &words)
{
    auto doc = word::Package::open(path);
    return doc && QString::fromUtf8(doc->bytes(doc->mainPart())).contains(words);
}

} // namespace journey
