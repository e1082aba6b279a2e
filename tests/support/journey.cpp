/*
 * Drives the program under test from outside through a ProgramDriver, as a user would: logging in,
 * choosing a kind and year, clicking tools, typing into data window cells, picking codes from help
 * trees and printing forms. Most steps act, then poll with waitGet until the reply shows the
 * program has caught up. Each returns false at the first step that fails, so callers assert on one
 * result. Output is caught by shell scripts named in command settings, which copy handed-over
 * files into the test root. Results are checked against the kind's SQLite database, document text
 * and pdftotext output.
 */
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
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>

namespace journey {

namespace {
// A cell's editor has the window's focus (its class, as the driver names it).
bool isEditor(const QString &focused)
{
    // Matches by prefix because the focused name the driver reports starts with the widget's
    // class; any of the three editor classes counts as a cell editor.
    return focused.startsWith(QStringLiteral("QLineEdit")) || focused.startsWith(QStringLiteral("QPlainTextEdit"))
           || focused.startsWith(QStringLiteral("QTextEdit"));
}
} // namespace

bool seedInstallation(const TestEnvironment &env)
{
    // TESSALY_BINARY_DIR is fixed at build time; its installation tree is the source copied into
    // <root>/inst.
    const QString from = QStringLiteral(TESSALY_BINARY_DIR "/installation");
    const QString to = env.root() + QStringLiteral("/inst");
    // Without a zorvan folder there is nothing to seed, and the caller's assertion then fails the
    // test.
    if (!QFileInfo(from + QStringLiteral("/zorvan")).isDir())
        return false;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The target mirrors the source path: whatever follows `from` in the file's path is
        // appended to `to`.
        const QString target = to + file.mid(from.size());
        // Files already present are kept, so anything the fixture or a test put in place first is
        // not overwritten.
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).path());
        // One failed copy ends the seeding with false; files copied before it stay where they are.
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

QString screen(const TestEnvironment &env)
{
    // Writes a one-screen layout for the offscreen platform, 1024 by 768 at 96 dpi with pixel
    // ratio 1, and returns the environment assignment that points the platform at it. If the file
    // cannot be opened nothing is written, but the assignment is still returned.
    const QString config = env.root() + QStringLiteral("/screen.json");
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768,"
                " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    return QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config;
}

bool logIn(ProgramDriver &p, const TestEnvironment &env, int kind, const QString &year, const QStringList &platform)
{
    // An empty platform list means the default offscreen screen made by screen().
    if (!p.start(env.installFolder(), platform.isEmpty() ? QStringList{screen(env)} : platform))
        return false;
    // The flash window must appear and its login button be clicked before the login window is
    // waited for.
    if (!p.waitWindow(QStringLiteral("w_flash"))
        || !p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login"))
        || !p.waitWindow(QStringLiteral("w_login")))
        return false;
    return chooseKindAndYear(p, kind, year);
}

bool chooseKindAndYear(ProgramDriver &p, int kind, const QString &year)
{
    const auto current = [&](const QString &path) { return p.get(QStringLiteral("w_login"), path); };
    // The kind list is zero-based, so kind 2 is item 1; selecting is skipped when that item is
    // already current.
    if (current(QStringLiteral("ddlb_jz")).value(QStringLiteral("current")).toInt() != kind - 1) {
        if (!p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"), kind - 1))
            return false;
    }
    // The year list is filled once the kind is linked; a year not yet in it
    // is the next one, offered for a new year.
    const QJsonObject years =
        p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"),
                  [&](const QJsonObject &r) { return r.value(QStringLiteral("items")).toArray().contains(year); });
    // A year that never appears in the list within the wait ends the login with false.
    if (!years.value(QStringLiteral("ok")).toBool())
        return false;
    if (!p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), year))
        return false;
    // The selection is confirmed through the list's text before OK, so the click does not race it.
    if (!p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"),
                   [&](const QJsonObject &r) { return r.value(QStringLiteral("text")).toString() == year; })
             .value(QStringLiteral("ok"))
             .toBool())
        return false;
    // The main window is given up to 30 seconds to appear after OK.
    return p.click(QStringLiteral("w_login"), QStringLiteral("cb_ok"))
           && p.waitWindow(QStringLiteral("w_xm_main"), 30000);
}

bool tool(ProgramDriver &p, const char *name)
{
    const QString path = QLatin1String(name);
    // A tool is clicked only once it reports enabled; one that stays disabled gives false without
    // any click.
    if (!p.waitGet(QStringLiteral("w_xm_main"), path,
                   [](const QJsonObject &r) { return r.value(QStringLiteral("enabled")).toBool(); })
             .value(QStringLiteral("ok"))
             .toBool())
        return false;
    return p.click(QStringLiteral("w_xm_main"), path);
}

bool section(ProgramDriver &p, const QString &label)
{
    // The label must match an item of the content tree exactly; sectionOf and chapterLabel find
    // full labels from parts.
    return p.clickItem(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"), label);
}

bool focusCell(ProgramDriver &p, const QString &window, int &row, const QString &column, const QString &path)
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
    // The click runs after its reply: keys go only once the cell has the
    // cursor, and its own data window the keys (a page with two data windows
    // may still have the other's).
    return p
        .waitGet(window, path,
                 [&](const QJsonObject &r) {
                     // All four must hold in one poll, and the window's focus is read afresh each
                     // time.
                     return r.value(QStringLiteral("column")).toString() == column
                            && r.value(QStringLiteral("row")).toInt() == row
                            && r.value(QStringLiteral("editing")).toBool()
                            && isEditor(p.get(window).value(QStringLiteral("focused")).toString());
                 })
        .value(QStringLiteral("ok"))
        .toBool();
}

namespace {
// The End key, `erase` backspaces, the text key by key, Tab.
bool replaceTyped(ProgramDriver &p, qsizetype erase, const QString &text)
{
    // End first, so the backspaces remove text from its end; with erase 0 no key is sent before
    // the text.
    if (erase > 0 && !p.key(QStringLiteral("End")))
        return false;
    for (qsizetype i = 0; i < erase; ++i)
        if (!p.key(QStringLiteral("Backspace")))
            return false;
    // Each key step stops at the first failed key, so no later keys are sent after one fails.
    return p.type(text) && p.key(QStringLiteral("Tab"));
}
} // namespace

bool typeCell(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
              const QString &path)
{
    // 40 backspaces clear up to 40 characters of old text. row is taken by value, so focusCell's
    // update stays local here.
    return focusCell(p, window, row, column, path) && replaceTyped(p, 40, text);
}

QString cellText(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &path)
{
    // Row 0 means the data window's current row, read from the driver.
    if (row == 0)
        row = p.get(window, path).value(QStringLiteral("row")).toInt();
    // Trimmed, so padding around the cell's text does not fail comparisons.
    return p.cell(window, path, row, column).value(QStringLiteral("text")).toString().trimmed();
}

QStringList boxTexts(ProgramDriver &p)
{
    QStringList out;
    // Texts keep the order the driver lists the boxes in, so indexes line up with the seen count
    // given to waitNewBox.
    for (const QJsonObject &b : p.boxes())
        out << b.value(QStringLiteral("text")).toString();
    return out;
}

bool waitChecked(ProgramDriver &p, const QString &window, int row, const QString &state)
{
    const QString list = QStringLiteral("dw_work");
    return p
        .waitGet(
            window, list,
            [&](const QJsonObject &) {
                // The predicate ignores the list's reply and reads the xm_checked cell itself on
                // each poll.
                return p.cell(window, list, row, QStringLiteral("xm_checked")).value(QStringLiteral("text")).toString()
                       == state;
            })
        .value(QStringLiteral("ok"))
        .toBool();
}

QVariant dbValue(const TestEnvironment &env, int kind, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Each kind has its own database: kind 2 reads DAT/VNWRK2.DB in the installation folder.
    const QByteArray file = (env.installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind)).toUtf8();
    QVariant out;
    // Opened read-only, so a check cannot write to the file the running program uses.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        // Only the first column of the first row is read. A failed prepare, no row or SQL NULL
        // leaves out as a null QVariant. Any value comes back as text, so COUNT(*) arrives as a
        // string the caller converts with toInt.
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
    // A failed seed is fatal here, so no journey runs against an empty installation folder.
    ASSERT_TRUE(seedInstallation(*env));
}

QString JourneyTest::year()
{
    // The next calendar year, which the login offers as a new year not yet in its list.
    return QString::number(QDate::currentDate().year() + 1);
}

int JourneyTest::projects(const QString &name) const
{
    // Counts base-info rows with exactly this name in the table tableOf gives; 0 when none match
    // or the database cannot be read.
    return db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE XM_NAME = '%2'").arg(tableOf("T_XM_BASEINFO"), name))
        .toInt();
}

QString JourneyTest::idOf(const QString &name) const
{
    // A null reply becomes an empty string after toString.
    return db(QStringLiteral("SELECT XM_ID FROM %1 WHERE XM_NAME = '%2'").arg(tableOf("T_XM_BASEINFO"), name))
        .toString()
        .trimmed();
}

bool JourneyTest::newProject(ProgramDriver &p)
{
    const QString base = QStringLiteral("w_baseinfo");
    // With nothing saved yet, the list is not asked for its row count, which is taken as 0.
    const int saved = db(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tableOf("T_XM_BASEINFO"))).toInt();
    const int rows = saved == 0 ? 0 : p.get(base, QStringLiteral("dw_work")).value(QStringLiteral("rows")).toInt();
    if (!tool(p, "uo_add"))
        return false;
    return p
        .waitGet(base, QStringLiteral("dw_work"),
                 [&](const QJsonObject &r) {
                     // Done when the list gained exactly one row, is enabled, and its current
                     // row's xm_name is still empty.
                     return r.value(QStringLiteral("rows")).toInt() == rows + 1
                            && r.value(QStringLiteral("enabled")).toBool()
                            && cellText(p, base, 0, QStringLiteral("xm_name")).isEmpty();
                 })
        .value(QStringLiteral("ok"))
        .toBool();
}

bool JourneyTest::openProject(ProgramDriver &p, const QString &label, const QString &name)
{
    // On a missing item the tree's whole reply goes into the failure message, showing which labels
    // exist.
    if (!p.clickItem(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"), label)) {
        ADD_FAILURE() << "no item " << label.toStdString() << " in "
                      << QJsonDocument(p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm")))
                             .toJson()
                             .toStdString();
        return false;
    }
    return p
        .waitGet(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"),
                 [&](const QJsonObject &r) {
                     // Both the tree's current text and the base page's current xm_name must match
                     // before the project counts as open.
                     return r.value(QStringLiteral("text")).toString() == label
                            && cellText(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_name")) == name;
                 })
        .value(QStringLiteral("ok"))
        .toBool();
}

void JourneyTest::fillBase(ProgramDriver &p, const QList<QPair<QString, QString>> &values)
{
    // A failed ASSERT in a void helper returns from the helper only, leaving later cells untyped;
    // the calling test goes on.
    for (const auto &v : values)
        ASSERT_TRUE(typeCell(p, QStringLiteral("w_baseinfo"), 0, v.first, v.second)) << v.first.toStdString();
    // Read back only after all cells are typed; each mismatch names its column.
    for (const auto &v : values)
        EXPECT_EQ(cellText(p, QStringLiteral("w_baseinfo"), 0, v.first), v.second) << v.first.toStdString();
}

void JourneyTest::quit(ProgramDriver &p)
{
    // The answer is set before the close click because the confirmation box is raised by that
    // click.
    ASSERT_TRUE(p.answer({1}));
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("p_close")));
    // Exit code 0 within 30 seconds is expected; on failure the box texts seen are printed, joined
    // by |.
    EXPECT_EQ(p.waitExit(30000), 0) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxTexts(p).contains(QStringLiteral("您确信要退出本系统吗?")));
    // Every box is checked against this prefix, so one such box fails the test even after a clean
    // exit.
    for (const QString &text : boxTexts(p))
        EXPECT_FALSE(text.startsWith(QStringLiteral("发生错误的对象："))) << text.toStdString();
}

QString JourneyTest::recordPrints()
{
    return recordPrintsIn(*env);
}

bool JourneyTest::writeInto(const QString &path, const QString &text)
{
    // Opens the document package, adds one paragraph with text to its main part and saves it back
    // to the same path.
    auto doc = word::Package::open(path);
    if (!doc)
        return false;
    const QString part = doc->mainPart();
    QByteArray xml = doc->bytes(part);
    const QByteArray para = QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>").arg(text).toUtf8();
    // The paragraph goes before the last <w:sectPr, which must stay at the body's end, or else
    // before </w:body>. With neither, nothing is saved and false is returned.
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
    // -layout keeps the page's columns, and the final - sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits with no time limit.
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// --- Export and import: packages carried between installations -------------------------------

namespace {
// Writes an executable shell script <root>/<name> and names it in a command
// setting of the environment in force.
bool recordingCommand(const TestEnvironment &env, const QString &name, const QString &body, const char *setting)
{
    // The script lands in the test root, so it is removed along with the temporary folder.
    QFile script(env.root() + QLatin1Char('/') + name);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QByteArray("#!/bin/sh\n") + body.toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The setting holds the script's full path; the result tells whether the setting was stored.
    return settings::setValue(setting, script.fileName());
}
} // namespace

QString recordPrintsIn(const TestEnvironment &env)
{
    const QString printed = env.root() + QStringLiteral("/printed.pdf");
    // The copy is written as .part and then renamed, so printed.pdf only ever exists complete, and
    // waiting for it to exist is enough. Empty when the setting could not be stored.
    return recordingCommand(env, QStringLiteral("print.sh"),
                            QStringLiteral("cp \"$1\" '%1.part' && mv '%1.part' '%1'\n").arg(printed),
                            settings::PrintCommand)
               ? printed
               : QString();
}

bool waitHandedOver(ProgramDriver &p, const QString &file)
{
    // Polls while the program works until the file exists; the scripts' .part renames make
    // existence mean the file is complete.
    return p.waitWhileWorking([&] { return QFileInfo::exists(file); });
}

bool printFilledForm(ProgramDriver &p, const QString &printed, const QString &keepAs)
{
    // Removing the old file first keeps an earlier print from satisfying the wait.
    QFile::remove(printed);
    if (!printFilledForm(p) || !waitHandedOver(p, printed))
        return false;
    QFile::remove(keepAs);
    // Moving the print to keepAs leaves the printed path free for the next print.
    return QFile::rename(printed, keepAs);
}

bool retype(ProgramDriver &p, const QString &window, const QString &path, const QString &text)
{
    // The field is clicked first so the keys go to it.
    if (!p.click(window, path))
        return false;
    // The old length is taken before erasing: 5 characters get End and then 5 backspaces.
    const int old = p.get(window, path).value(QStringLiteral("text")).toString().size();
    if (!p.key(QStringLiteral("End"), window, path))
        return false;
    for (int i = 0; i < old; ++i)
        if (!p.key(QStringLiteral("Backspace"), window, path))
            return false;
    if (!p.type(text, window, path))
        return false;
    // Waits until the field reports exactly the new text.
    return p
        .waitGet(window, path, [&](const QJsonObject &r) { return r.value(QStringLiteral("text")).toString() == text; })
        .value(QStringLiteral("ok"))
        .toBool();
}

bool waitNewBox(ProgramDriver &p, int seen, const QString &start, int timeoutMs)
{
    // seen is the box count before the action; only boxes from that index on are checked against
    // start.
    return QTest::qWaitFor(
        [&] {
            const QStringList texts = boxTexts(p);
            for (int i = seen; i < texts.size(); ++i)
                if (texts.at(i).startsWith(start))
                    return true;
            return false;
        },
        timeoutMs);
}

} // namespace journey

// --- Printing the generated forms (kinds 2 to 4) ----------------------------------------------

namespace journey {

bool sectionOf(ProgramDriver &p, const QString &part)
{
    // Takes the first content-tree label containing part, so a short part may match an earlier
    // label.
    const QJsonObject tree = p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"));
    for (const QJsonValue &v : tree.value(QStringLiteral("items")).toArray())
        if (v.toString().contains(part))
            return section(p, v.toString());
    return false;
}

namespace {
// Puts the cursor in a coded column's code edit; a page that is not the active
// window takes the first click to come to the front.
bool clickCodeEdit(ProgramDriver &p, const QString &window, const QString &column)
{
    // The code edit is sel_<column>; its focused name is the class, a space, then that name.
    const QString edit = QStringLiteral("sel_") + column;
    const QString focused = QStringLiteral("uo_helpsle_base ") + edit;
    const auto onEdit = [&] {
        return p
            .waitGet(
                window, QString(),
                [&](const QJsonObject &r) { return r.value(QStringLiteral("focused")).toString() == focused; }, 2000)
            .value(QStringLiteral("ok"))
            .toBool();
    };
    // A second click is made only when the first did not bring the focus within two seconds.
    return p.click(window, edit) && (onEdit() || (p.click(window, edit) && onEdit()));
}
} // namespace

bool typeCode(ProgramDriver &p, const QString &window, const QString &column, const QString &code)
{
    return clickCodeEdit(p, window, column) && replaceTyped(p, 40, code);
}

bool pickInCodeTree(ProgramDriver &p, const QString &window, const QString &column, const QString &tree,
                    const QString &parent, const QString &item)
{
    const QString help = QStringLiteral("uo_content/uo_helpcode");
    const QString popup = QStringLiteral("w_helptree_base");
    // The code help is switched on and the edit focused before the popup's tree is waited for.
    if (!p.click(QStringLiteral("w_xm_main"), help) || !clickCodeEdit(p, window, column))
        return false;
    // The popup shows the column's own tree once the edit has the focus.
    if (!p.waitGet(popup, tree, [](const QJsonObject &r) { return r.value(QStringLiteral("visible")).toBool(); })
             .value(QStringLiteral("ok"))
             .toBool())
        return false;
    // The parent is opened first; its children appear only afterwards.
    if (!p.clickItem(popup, tree, parent, true))
        return false;
    // The parent's children are read when it opens.
    if (!p.waitGet(popup, tree,
                   [&](const QJsonObject &r) { return r.value(QStringLiteral("items")).toArray().contains(item); })
             .value(QStringLiteral("ok"))
             .toBool())
        return false;
    if (!p.clickItem(popup, tree, item, true))
        return false;
    // Clicking the help button again toggles the code help off at the end.
    return p.click(QStringLiteral("w_xm_main"), help);
}

bool choosePrint(ProgramDriver &p, bool show, bool blank)
{
    const QString window = QStringLiteral("w_print_msg");
    // show picks preview (rb_prieve); otherwise direct print (rb_print).
    if (!p.waitWindow(window) || !p.click(window, show ? QStringLiteral("rb_prieve") : QStringLiteral("rb_print")))
        return false;
    // The blank-table box is clicked only when its state differs from blank.
    if (p.get(window, QStringLiteral("cbx_bktable")).value(QStringLiteral("checked")).toBool() != blank
        && !p.click(window, QStringLiteral("cbx_bktable")))
        return false;
    // Both states are confirmed before OK, so the dialog is not closed with a click still pending.
    const bool set =
        p.waitGet(window, QString(),
                  [&](const QJsonObject &) {
                      return p.get(window, QStringLiteral("cbx_bktable")).value(QStringLiteral("checked")).toBool()
                                 == blank
                             && p.get(window, show ? QStringLiteral("rb_prieve") : QStringLiteral("rb_print"))
                                    .value(QStringLiteral("checked"))
                                    .toBool();
                  })
            .value(QStringLiteral("ok"))
            .toBool();
    return set && p.click(window, QStringLiteral("cb_ok"));
}

QString recordShows(const TestEnvironment &env)
{
    const QString shown = env.root() + QStringLiteral("/shown.docx");
    // The path first, the copy last: the copy's arrival says both are there.
    return recordingCommand(env, QStringLiteral("show.sh"),
                            QStringLiteral("printf '%s' \"$1\" > '%1/shown.txt'\n"
                                           "cp \"$1\" '%2.part' && mv '%2.part' '%2'\n")
                                .arg(env.root(), shown),
                            settings::WordProcessorCommand)
               ? shown
               : QString();
}

QString showFilledForm(ProgramDriver &p, const TestEnvironment &env, const QString &shown)
{
    QFile::remove(shown);
    if (!tool(p, "uo_printer") || !choosePrint(p, true, false) || !waitHandedOver(p, shown))
        return {};
    // Returns the bare file name of the path the program handed to the command, read back from
    // shown.txt.
    return QFileInfo(TestEnvironment::readText(env.root() + QStringLiteral("/shown.txt"))).fileName();
}

QString documentText(const QString &path)
{
    auto doc = word::Package::open(path);
    if (!doc)
        return {};
    QString xml = QString::fromUtf8(doc->bytes(doc->mainPart()));
    // Each paragraph end becomes a newline before all tags are stripped, so paragraphs come out as
    // lines.
    xml.replace(QStringLiteral("</w:p>"), QStringLiteral("\n"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    xml.remove(tags);
    return xml;
}

QStringList squeezedLines(const QString &layout)
{
    // With Unicode properties, \s also matches non-ASCII spaces such as the full-width space.
    static const QRegularExpression blanks(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (QString line : layout.split(QLatin1Char('\n')))
        out << line.remove(blanks);
    return out;
}

bool placed(const QStringList &lines, const QString &label, const QString &value, int below)
{
    // For each line holding label, true if value follows it on that line or appears in one of the
    // next below lines; with below 2, lines i+1 and i+2 are searched.
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype at = lines.at(i).indexOf(label);
        if (at < 0)
            continue;
        if (lines.at(i).indexOf(value, at + label.size()) >= 0)
            return true;
        for (int j = i + 1; j <= i + below && j < lines.size(); ++j)
            if (lines.at(j).contains(value))
                return true;
    }
    return false;
}

} // namespace journey

// --- Lists (finishers, units, experts) ------------------------------------------------------

namespace journey {

QString chapterLabel(ProgramDriver &p, const QString &plain)
{
    const QJsonArray items = p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"))
                                 .value(QStringLiteral("items"))
                                 .toArray();
    for (const QJsonValue &v : items) {
        const QString label = v.toString();
        // A label matches as given or with a parenthesised suffix: plain X finds X or X(3).
        if (label == plain || (label.startsWith(plain + QLatin1Char('(')) && label.endsWith(QLatin1Char(')'))))
            return label;
    }
    return {};
}

bool typeNewCell(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
                 const QString &path)
{
    // No old text is erased, so the text goes in after whatever the cell already holds.
    return focusCell(p, window, row, column, path) && replaceTyped(p, 0, text);
}

QString textObject(ProgramDriver &p, const QString &window, const QString &object, const QString &path)
{
    // A raw get call with an object key, returning that object's text or empty.
    return p
        .call(QStringLiteral("get"),
              {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}, {QStringLiteral("object"), object}})
        .value(QStringLiteral("text"))
        .toString();
}

} // namespace journey

// --- The base page and its code helpers (base) ----------------------------------------------

namespace journey {

namespace {
bool hasFocus(ProgramDriver &p, const QString &window, const QString &path)
{
    // Waits until the path reports focus, within the driver's default wait.
    return p.waitGet(window, path, [](const QJsonObject &r) { return r.value(QStringLiteral("focus")).toBool(); })
        .value(QStringLiteral("ok"))
        .toBool();
}
} // namespace

bool focusHelper(ProgramDriver &p, const QString &window, const QString &column)
{
    const QString path = helperOf(column);
    return p.click(window, path) && hasFocus(p, window, path);
}

bool toggleCodeHelp(ProgramDriver &p)
{
    return p.click(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/uo_helpcode"));
}

QString shownCodeTree(ProgramDriver &p, const QString &label)
{
    // The popup holds one tree per edit; the edit's is the one shown.
    for (int i = 1; i <= 120; ++i) {
        const QString path = QStringLiteral("tv_%1").arg(i);
        const QJsonObject r = p.get(QStringLiteral("w_helptree_base"), path);
        if (r.value(QStringLiteral("ok")).toBool() && r.value(QStringLiteral("visible")).toBool()
            && r.value(QStringLiteral("items")).toArray().contains(label))
            return path;
    }
    return {};
}

bool pickCode(ProgramDriver &p, const QString &window, const QString &column, const QStringList &labels)
{
    // An empty label list fails at once, before the helper is touched.
    if (labels.isEmpty() || !focusHelper(p, window, column))
        return false;
    const QString popup = QStringLiteral("w_helptree_base");
    if (!p.waitWindow(popup))
        return false;
    QString tree;
    // The shown tree is found through the first label, polled for up to five seconds.
    if (!QTest::qWaitFor([&] { return !(tree = shownCodeTree(p, labels.first())).isEmpty(); }, 5000))
        return false;
    for (const QString &label : labels) {
        // A parent's children come when it opens: wait for the label.
        if (!p.waitGet(popup, tree,
                       [&](const QJsonObject &r) { return r.value(QStringLiteral("items")).toArray().contains(label); })
                 .value(QStringLiteral("ok"))
                 .toBool())
            return false;
        // Labels are clicked in order, so the list runs from the top parent down to the item.
        if (!p.clickItem(popup, tree, label, true))
            return false;
    }
    return true;
}

bool enterCell(ProgramDriver &p, const QString &window, const QString &column, const QString &text, const QString &path,
               int extra)
{
    int row = 0;
    if (!focusCell(p, window, row, column, path))
        return false;
    const QJsonObject cell = p.cell(window, path, row, column);
    // Erases the longer of the stored and shown text plus extra: text 3, shown 5, extra 1 gives 6
    // backspaces.
    const qsizetype held = qMax(cell.value(QStringLiteral("text")).toString().size(),
                                cell.value(QStringLiteral("shown")).toString().size())
                           + extra;
    return replaceTyped(p, held, text);
}

QString cellShown(ProgramDriver &p, const QString &window, const QString &column, const QString &path)
{
    // Uses the current row, as read from the data window.
    const int row = p.get(window, path).value(QStringLiteral("row")).toInt();
    return p.cell(window, path, row, column).value(QStringLiteral("shown")).toString().trimmed();
}

QString helperText(ProgramDriver &p, const QString &window, const QString &column)
{
    return p.get(window, helperOf(column)).value(QStringLiteral("text")).toString();
}

bool printFilledForm(ProgramDriver &p)
{
    // Prints rather than previews, without the blank table, and does not wait for any output.
    return tool(p, "uo_printer") && choosePrint(p, false, false);
}

bool recordWordProcessor(const TestEnvironment &env, const QString &noted)
{
    // The script writes its first argument into noted through a .part rename, so noted appears
    // complete.
    return recordingCommand(env, QStringLiteral("wordprocessor.sh"),
                            QStringLiteral("printf '%s\\n' \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(noted),
                            settings::WordProcessorCommand);
}

} // namespace journey
