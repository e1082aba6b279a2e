// Projects of kind 4 travel from installation A (year 2004) to installation
// B (year 2005) through packages written and read by the two windows: every
// row and the document arrive unchanged, and a second import over them
// answers the overwrite question.

#include "exchangefixture.h"
#include "support/tmpfs.h"
#include "support/tries.h"

#include "platform/datawindow/transactionguard.h"
#include "platform/registry/settings.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/exchange/projectimport.h"
#include "zorvan/exchange/projectstage.h"
#include "zorvan/exchange/w_export.h"
#include "zorvan/exchange/w_import.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace exchangetest;

namespace {

class RoundTripTest : public ExchangeTest
{
protected:
    // Exports one project of A into a package file; the boxes shown.
    QList<ui::ShownBox> exportFrom(Installation &inst, const QString &id, const QString &package)
    {
        activate(inst);
        ui::script::clear();
        auto *w = windows::open<w_export>();
        for (int r = 1; r <= w->dw_work->rowCount(); ++r)
            w->dw_work->setItem(r, QStringLiteral("xm_checked"),
                                w->dw_work->getItemString(r, QStringLiteral("xm_id")) == id ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
        w->sle_expfile->setText(package);
        w->wf_exportfile();
        delete w;
        return ui::script::boxes();
    }
    // Lists a package in B's import window and imports every listed project;
    // listedThen runs between the two.
    // The import window of inst, the package listed in it.
    w_import *listInto(Installation &inst, const QString &package)
    {
        activate(inst);
        ui::script::clear();
        auto *w = windows::open<w_import>();
        w->sle_expfile->setText(package);
        w->wf_unpackfile();
        listed = w->dw_work->rowCount();
        return w;
    }
    QList<ui::ShownBox> importInto(Installation &inst, const QString &package, QList<int> answers = {},
                                   const std::function<void()> &listedThen = {})
    {
        w_import *w = listInto(inst, package);
        if (listedThen)
            listedThen();
        w->checkAllClicked();
        for (int a : answers)
            ui::script::pushAnswer(a);
        w->wf_importchecked(false);
        received.clear();
        for (int r = 1; r <= w->dw_work->rowCount(); ++r)
            received << w->dw_work->getItemString(r, QStringLiteral("xm_recieved"));
        delete w;
        return ui::script::boxes();
    }
    QByteArray docOf(const Installation &inst, const QString &id) const
    {
        return readFile(inst.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")));
    }
    // A version of a project as A exports it: its package, rows and document.
    struct Version
    {
        QString package;
        QStringList rows;
        QByteArray doc;
    };
    // Two versions of project id, exported from A one after the other.
    QList<Version> twoVersions(const QString &id)
    {
        QList<Version> versions;
        for (int variant : {0, 1}) {
            for (const QString &sql : exchange::deleteStatements(a.year))
                EXPECT_EQ(a.work->execute(sql, {id}), 0);
            EXPECT_EQ(a.work->commit(), 0);
            seedProject(a, id, QStringLiteral("项目第%1版").arg(variant), variant);
            const QString package = a.path(QStringLiteral("/EXP/V%1.DAT").arg(variant));
            exportFrom(a, id, package);
            versions.append({package, dumpProject(a.work.get(), a.year, id), docOf(a, id)});
        }
        EXPECT_NE(versions[0].rows, versions[1].rows);
        return versions;
    }
    int listed = 0;
    QStringList received;
};

TEST_F(RoundTripTest, TwoProjectsArriveUnchangedAndReimportAnswersTheQuestion)
{
    const QString p1 = QStringLiteral("2004001"), p2 = QStringLiteral("{9A1C2F00-77B3}");
    seedProject(a, p1, QStringLiteral("项目'甲'\"一\""));
    seedProject(a, p2, QStringLiteral("项目乙"));
    const QString pkg1 = a.path(QStringLiteral("/EXP/JB1.DAT")), pkg2 = a.path(QStringLiteral("/EXP/JB2.DAT"));

    QList<ui::ShownBox> boxes = exportFrom(a, p1, pkg1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("数据导出完成！请将项目数据输出文件:\n ") + pkg1 + QStringLiteral(" \n拷贝上报。"));
    boxes = exportFrom(a, p2, pkg2);
    ASSERT_EQ(boxes.size(), 1) << boxes[0].text.toStdString();

    boxes = importInto(b, pkg1);
    EXPECT_EQ(listed, 1);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("成功提取1个项目数据，请点击'导入数据'按钮导入数据！"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("数据导入情况:1个项目成功导入，0个项目导入失败"));
    boxes = importInto(b, pkg2);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(received, QStringList{QStringLiteral("1")});

    for (const QString &id : {p1, p2}) {
        SCOPED_TRACE(id.toStdString());
        const QStringList rowsA = dumpProject(a.work.get(), a.year, id);
        EXPECT_EQ(rowsA.size(), 19);
        EXPECT_EQ(dumpProject(b.work.get(), b.year, id), rowsA);
        EXPECT_EQ(docOf(b, id), docOf(a, id));
    }
    EXPECT_EQ(b.page->dw_work->rowCount(), 2);

    // A changes project 1 and sends it again.
    for (const QString &sql : exchange::deleteStatements(a.year))
        ASSERT_EQ(a.work->execute(sql, {p1}), 0);
    ASSERT_EQ(a.work->commit(), 0);
    seedProject(a, p1, QStringLiteral("项目甲改"), 1);
    exportFrom(a, p1, pkg1);
    const QStringList before = dumpProject(b.work.get(), b.year, p1);
    const QByteArray docBefore = docOf(b, p1);

    // No: nothing changes and nothing is counted.
    boxes = importInto(b, pkg1, {2});
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[1].title, QStringLiteral("数据导入"));
    EXPECT_EQ(boxes[1].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(boxes[1].text, QStringLiteral("数据库中已有项目:\n  项目'甲'\"一\"  \n"
                                            "若要覆盖该项目,请选'是'键,若不覆盖该项目,请选'否'键,按'取消'中止汇总"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("数据导入情况:0个项目成功导入，0个项目导入失败"));
    EXPECT_EQ(dumpProject(b.work.get(), b.year, p1), before);
    EXPECT_EQ(docOf(b, p1), docBefore);

    // Cancel: the same, and the run ends there.
    boxes = importInto(b, pkg1, {3});
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(dumpProject(b.work.get(), b.year, p1), before);
    EXPECT_EQ(docOf(b, p1), docBefore);

    // Yes: the new rows and the new document replace the old.
    boxes = importInto(b, pkg1, {1});
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[2].text, QStringLiteral("数据导入情况:1个项目成功导入，0个项目导入失败"));
    EXPECT_EQ(dumpProject(b.work.get(), b.year, p1), dumpProject(a.work.get(), a.year, p1));
    EXPECT_NE(dumpProject(b.work.get(), b.year, p1), before);
    EXPECT_EQ(docOf(b, p1), docOf(a, p1));
    // Project 2 is untouched by all of it.
    EXPECT_EQ(dumpProject(b.work.get(), b.year, p2), dumpProject(a.work.get(), a.year, p2));
    // Nothing of the work is left behind in DAT or IMP.
    for (const QString &f :
         QDir(b.path(QStringLiteral("/DAT"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(f == QLatin1String("VNWRK4.DB") || f == QLatin1String("VNMOV.DB")
                    || f.endsWith(QLatin1String(".WRD")))
            << f.toStdString();
    EXPECT_TRUE(QDir(b.path(QStringLiteral("/IMP")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// The import reads through the connection the listing made (connecting
// again read the file's schema and prepared every SELECT anew).
TEST_F(RoundTripTest, TheImportReadsThroughTheListingsConnection)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    exportFrom(a, id, pkg);
    Transaction *listedBy = nullptr;
    const QList<ui::ShownBox> boxes = importInto(b, pkg, {}, [&] {
        listedBy = gtr_mov;
        EXPECT_TRUE(exchange::connectTransferDatabase());
        EXPECT_EQ(gtr_mov, listedBy);
    });
    ASSERT_NE(listedBy, nullptr);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, QStringLiteral("数据导入情况:1个项目成功导入，0个项目导入失败"));
    // Released when the run ends.
    EXPECT_EQ(gtr_mov, nullptr);
}

// Listed and closed without an import, the window lets go of the connection.
TEST_F(RoundTripTest, TheListingsConnectionGoesWithTheWindow)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    exportFrom(a, id, pkg);
    w_import *w = listInto(b, pkg);
    ASSERT_EQ(listed, 1);
    ASSERT_NE(gtr_mov, nullptr);
    w->close();
    EXPECT_EQ(gtr_mov, nullptr);
    delete w;
}

TEST_F(RoundTripTest, AFailedImportLeavesThePresentProjectWhole)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    exportFrom(a, id, pkg);
    importInto(b, pkg);
    const QStringList before = dumpProject(b.work.get(), b.year, id);
    const QByteArray docBefore = docOf(b, id);

    // The next package's last table cannot be written in B (its table is gone).
    for (const QString &sql : exchange::deleteStatements(a.year))
        ASSERT_EQ(a.work->execute(sql, {id}), 0);
    ASSERT_EQ(a.work->commit(), 0);
    seedProject(a, id, QStringLiteral("项目甲改"), 1);
    exportFrom(a, id, pkg);
    activate(b);
    ASSERT_EQ(b.work->execute(QStringLiteral("CREATE TRIGGER REFUSE BEFORE INSERT ON T_FJ_CATALOG2005 "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END")),
              0);
    ASSERT_EQ(b.work->commit(), 0);
    const QList<ui::ShownBox> boxes = importInto(b, pkg, {1});
    ASSERT_GE(boxes.size(), 4);
    EXPECT_EQ(boxes[2].title, QStringLiteral("数据转储错误"));
    EXPECT_TRUE(boxes[2].text.startsWith(QStringLiteral("'T_FJ_CATALOG'")));
    EXPECT_EQ(boxes[3].text, QStringLiteral("项目:项目甲改\n 数据导入错误！"));
    ASSERT_EQ(b.work->execute(QStringLiteral("DROP TRIGGER REFUSE")), 0);
    ASSERT_EQ(b.work->commit(), 0);
    EXPECT_EQ(dumpProject(b.work.get(), b.year, id), before);
    EXPECT_EQ(docOf(b, id), docBefore);
}

// An import replacing a project right after a save that found no room on B's
// disk (a real small tmpfs under its data folder): the database rolled the
// save's transaction back by itself, and the import is still one transaction,
// whole and told as done, every time. TESSALY_FULLDISK_TRIES sets the tries.
TEST_F(RoundTripTest, AnImportAfterASaveThatFoundNoRoomReplacesTheProjectWhole)
{
    const int attempts = triesFromEnvironment("TESSALY_FULLDISK_TRIES", 20);
    const QString id = QStringLiteral("2004001");
    const QList<Version> versions = twoVersions(id);
    ASSERT_FALSE(HasFailure());

    activate(b);
    b.work->disconnect();
    const auto fs = SmallTmpfs::over(b.path(QStringLiteral("/DAT")), 8 * 1024 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    ASSERT_EQ(dbtest::connect(*b.work, QStringLiteral("QXWRK")), 0) << b.work->SQLErrText.toStdString();
    importInto(b, versions[0].package);
    ASSERT_EQ(dumpProject(b.work.get(), b.year, id), versions[0].rows);

    for (int attempt = 1; attempt <= attempts; ++attempt) {
        SCOPED_TRACE(attempt);
        // A save's write under a savepoint, as the section tree saves, on a
        // disk with no room left.
        activate(b);
        ASSERT_TRUE(fs->leaveFree(0));
        {
            dw::SavepointGuard guard(b.work.get());
            ASSERT_EQ(
                b.work->execute(QStringLiteral("UPDATE T_XM_BASEINFO%1 SET XM_NAME = ? WHERE XM_ID = ?").arg(b.year),
                                {QStringLiteral("改名%1").arg(attempt), id}),
                -1);
        }
        fs->removeFiller();

        const Version &v = versions[attempt % 2];
        const QList<ui::ShownBox> boxes = importInto(b, v.package, {1});
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last().text.toStdString(), "数据导入情况:1个项目成功导入，0个项目导入失败");
        EXPECT_EQ(dumpProject(b.work.get(), b.year, id).join(u'\n').toStdString(), v.rows.join(u'\n').toStdString());
        EXPECT_TRUE(docOf(b, id) == v.doc);
    }
}

// An import on a disk that fills up (a real small tmpfs over B's DAT, then
// over its IMP), the room running out at one point of it after another: as
// the package is unpacked and put in place, then at each page of the import
// of its project. Each run either replaces the project whole and says so, or
// changes nothing and says that the disk is full. No box of an import speaks
// of an export.
TEST_F(RoundTripTest, AnImportThatFindsTheDiskFullSaysSoAndChangesNothing)
{
    const QString id = QStringLiteral("2004001");
    const QList<Version> versions = twoVersions(id);
    ASSERT_FALSE(HasFailure());
    const qint64 database = QFileInfo(a.path(QStringLiteral("/DAT/VNMOV.DB"))).size();
    for (const char *folder : {"/DAT", "/IMP"}) {
        SCOPED_TRACE(folder);
        activate(b);
        b.work->disconnect();
        const auto fs = SmallTmpfs::over(b.path(QString::fromLatin1(folder)), 8 * 1024 * 1024);
        if (!fs->skipReason().isEmpty())
            GTEST_SKIP() << fs->skipReason().toStdString();
        ASSERT_EQ(dbtest::connect(*b.work, QStringLiteral("QXWRK")), 0) << b.work->SQLErrText.toStdString();
        importInto(b, versions[0].package, {1});
        const Version *stored = &versions[0];
        ASSERT_EQ(dumpProject(b.work.get(), b.year, id), stored->rows);

        int imported = 0, refused = 0;
        // Imports the other version with free bytes left, at the unpacking or
        // once the package is listed.
        auto importWith = [&](qint64 free, bool whenListed) {
            SCOPED_TRACE(free);
            SCOPED_TRACE(whenListed);
            const Version *next = stored == &versions[0] ? &versions[1] : &versions[0];
            const std::function<void()> fill = [&] { ASSERT_TRUE(fs->leaveFree(free)); };
            if (!whenListed)
                fill();
            const QList<ui::ShownBox> boxes = importInto(b, next->package, {1}, whenListed ? fill : nullptr);
            fs->removeFiller();
            QStringList shown;
            for (const ui::ShownBox &box : boxes)
                shown << box.title + QLatin1Char('|') + box.text;
            const std::string all = shown.join(QStringLiteral(" / ")).toStdString();
            EXPECT_FALSE(shown.join(QString()).contains(QStringLiteral("导出"))) << all;
            if (!boxes.isEmpty()
                && boxes.last().text == QStringLiteral("数据导入情况:1个项目成功导入，0个项目导入失败")) {
                ++imported;
                stored = next;
            } else {
                ++refused;
                // Named once: in the project's box, not again in the
                // document control's (the unpacking into IMP).
                EXPECT_EQ(shown.filter(QStringLiteral("磁盘已满！")).size(), 1) << all;
            }
            EXPECT_EQ(dumpProject(b.work.get(), b.year, id), stored->rows);
            EXPECT_TRUE(docOf(b, id) == stored->doc);
            EXPECT_TRUE(QDir(b.path(QStringLiteral("/DAT")))
                            .entryList({QStringLiteral("*.staged"), QStringLiteral("*.pending")}, QDir::Files)
                            .isEmpty());
        };
        // The transfer database does not fit.
        for (const qint64 free : {qint64(0), database - 4096})
            importWith(free, false);
        EXPECT_EQ(refused, 2);
        // A page more at each run, until the import has found room twice.
        for (qint64 free = 0; imported < 2 && free < 1024 * 1024; free += 4096)
            importWith(free, true);
        EXPECT_GT(refused, 3);
        EXPECT_EQ(imported, 2);
        b.work->disconnect();
    }
    ASSERT_EQ(dbtest::connect(*b.work, QStringLiteral("QXWRK")), 0);
}

// An export on a disk that fills up (a real small tmpfs over A's DAT, where
// the transfer database, the document's copy and its archive are written),
// the room running out at one point of it after another. Each run either
// writes the package and says so, or keeps the earlier package and says that
// the disk is full, in the program's words: never that Word should be closed
// or the computer restarted, never the database's English.
TEST_F(RoundTripTest, AnExportThatFindsTheDiskFullSaysSoAndKeepsTheEarlierPackage)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    activate(a);
    a.work->disconnect();
    auto fs = SmallTmpfs::over(a.path(QStringLiteral("/DAT")), 8 * 1024 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    ASSERT_EQ(dbtest::connect(*a.work, QStringLiteral("QXWRK")), 0) << a.work->SQLErrText.toStdString();
    const qint64 database = QFileInfo(a.path(QStringLiteral("/FRM/DB.ORG"))).size();

    int exported = 0, refused = 0;
    // A page more at each run near the start and around the transfer
    // database's size, larger steps between, until two exports found room.
    for (qint64 free = 0; exported < 2 && free < 4 * 1024 * 1024;
         free += (free < 64 * 1024 || free > database - 64 * 1024) ? 4096 : 32 * 1024) {
        SCOPED_TRACE(free);
        ASSERT_TRUE(writeFile(pkg, "earlier package"));
        ASSERT_TRUE(fs->leaveFree(free));
        const QList<ui::ShownBox> boxes = exportFrom(a, id, pkg);
        fs->removeFiller();
        QStringList shown;
        for (const ui::ShownBox &box : boxes)
            shown << box.title + QLatin1Char('|') + box.text;
        const QString all = shown.join(QStringLiteral(" / "));
        for (const char *misleading : {"WORD", "重新启动", "database", "disk is full"})
            EXPECT_FALSE(all.contains(QLatin1String(misleading), Qt::CaseInsensitive)) << all.toStdString();
        if (!boxes.isEmpty() && boxes.last().text.startsWith(QStringLiteral("数据导出完成"))) {
            ++exported;
            EXPECT_NE(readFile(pkg), QByteArray("earlier package"));
        } else {
            ++refused;
            EXPECT_EQ(shown.filter(QStringLiteral("磁盘已满！")).size(), 1) << all.toStdString();
            EXPECT_EQ(readFile(pkg), QByteArray("earlier package"));
        }
        EXPECT_TRUE(QDir(a.path(QStringLiteral("/DAT")))
                        .entryList({QStringLiteral(".export-*")}, QDir::Dirs | QDir::Hidden)
                        .isEmpty());
    }
    EXPECT_GT(refused, 10);
    EXPECT_EQ(exported, 2);
    a.work->disconnect();
    fs.reset();
    ASSERT_EQ(dbtest::connect(*a.work, QStringLiteral("QXWRK")), 0);
}

// A year's work: a document of 1.5 MiB that does not pack, with between 1.5
// and 2 MiB free. Where its copy still fits and its archive does not, the
// document's zip control met the full disk as well as the project: the disk
// is named once all the same, in the project's box.
TEST_F(RoundTripTest, AFullDiskMetByALargeDocumentIsNamedOnce)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const qint64 document = 3 * 512 * 1024;
    ASSERT_TRUE(writeFile(a.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")), documentBytes(7, document)));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    activate(a);
    a.work->disconnect();
    auto fs = SmallTmpfs::over(a.path(QStringLiteral("/DAT")), 8 * 1024 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    ASSERT_EQ(dbtest::connect(*a.work, QStringLiteral("QXWRK")), 0) << a.work->SQLErrText.toStdString();

    // The copy of the document and the transfer database need about 1.65
    // MiB; the archive as much again.
    for (qint64 free = document; free <= 2 * 1024 * 1024; free += 64 * 1024) {
        SCOPED_TRACE(free);
        ASSERT_TRUE(writeFile(pkg, "earlier package"));
        ASSERT_TRUE(fs->leaveFree(free));
        const QList<ui::ShownBox> boxes = exportFrom(a, id, pkg);
        fs->removeFiller();
        QStringList shown;
        for (const ui::ShownBox &box : boxes)
            shown << box.title + QLatin1Char('|') + box.text;
        const std::string all = shown.join(QStringLiteral(" / ")).toStdString();
        const QStringList full = shown.filter(QStringLiteral("磁盘已满！"));
        EXPECT_EQ(full.size(), 1) << all;
        EXPECT_TRUE(full.value(0).contains(QStringLiteral("项目甲"))) << all;
        EXPECT_EQ(readFile(pkg), QByteArray("earlier package"));
    }
    a.work->disconnect();
    fs.reset();
    ASSERT_EQ(dbtest::connect(*a.work, QStringLiteral("QXWRK")), 0);
}

// A typed path is taken without the blanks around it, as the dialog's paths
// are; inside the installation folder it is still refused.
TEST_F(RoundTripTest, ATypedTargetIsTakenWithoutTheBlanksAroundIt)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const QString outside = env->root() + QStringLiteral("/out");
    QDir().mkpath(outside);
    const QString pkg = outside + QStringLiteral("/JB.DAT");
    QList<ui::ShownBox> boxes = exportFrom(a, id, QStringLiteral("  ") + pkg + QStringLiteral(" \t"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("数据导出完成！请将项目数据输出文件:\n ") + pkg + QStringLiteral(" \n拷贝上报。"));
    EXPECT_TRUE(QFileInfo::exists(pkg));

    boxes = exportFrom(a, id, QStringLiteral(" ") + a.path(QStringLiteral("/FRM/DB.ORG")) + QStringLiteral(" "));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("不能将项目数据输出文件放在系统安装目录")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(readFile(a.path(QStringLiteral("/FRM/DB.ORG"))), readFile(seeded::transferDatabase()));
}

TEST_F(RoundTripTest, AFailedExportLeavesTheEarlierPackage)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    ASSERT_TRUE(writeFile(pkg, "earlier package"));
    // The project document is gone: the extraction fails, nothing is packed.
    QFile::remove(a.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")));
    const QList<ui::ShownBox> boxes = exportFrom(a, id, pkg);
    EXPECT_EQ(readFile(pkg), QByteArray("earlier package"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(
        boxes[0].text,
        QStringLiteral("项目:项目甲\n'详细技术内容'\n导出失败，请关闭WORD或重新启动计算机，然后执行数据导出功能！"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("数据提取情况:0个项目提取成功，1个项目提取失败"));
    for (const ui::ShownBox &b : boxes)
        EXPECT_FALSE(b.text.startsWith(QStringLiteral("数据导出完成")));
}

TEST_F(RoundTripTest, RefusesATargetInTheInstallationFolderOutsideExp)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目甲"));
    // A link in EXP that leads to the transfer database's template.
    ASSERT_TRUE(QFile::link(a.path(QStringLiteral("/FRM/DB.ORG")), a.path(QStringLiteral("/EXP/LINK.DAT"))));
    const QString refusal =
        QStringLiteral("不能将项目数据输出文件放在系统安装目录(%1)中（EXP目录除外），请另选输出文件！")
            .arg(QDir::cleanPath(a.folder));
    for (const char *target : {"/DAT/VNWRK4.DB", "/FRM/DB.ORG", "/FRM/NEW.DAT", "/IMP/JB.DAT", "/JB.DAT",
                               "/EXP/../FRM/DB.ORG", "/EXP/LINK.DAT"}) {
        SCOPED_TRACE(target);
        const auto before = hashTree(a.folder);
        const QList<ui::ShownBox> boxes = exportFrom(a, QStringLiteral("2004001"), a.path(QString::fromLatin1(target)));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("项目数据导出"));
        EXPECT_EQ(boxes[0].text, refusal);
        EXPECT_EQ(hashTree(a.folder), before);
    }
    // EXP itself takes packages.
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    const QList<ui::ShownBox> boxes = exportFrom(a, QStringLiteral("2004001"), pkg);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("数据导出完成"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(pkg));
}

TEST_F(RoundTripTest, SpannedOverSmallMedia)
{
    const QString id = QStringLiteral("2004001");
    seedProject(a, id, QStringLiteral("项目甲"));
    // A larger document, so the package needs several 100 KB media.
    ASSERT_TRUE(writeFile(a.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")), documentBytes(5, 260000)));
    const QString drive = env->root() + QStringLiteral("/floppy");
    QDir().mkpath(drive);
    ASSERT_TRUE(settings::setValue(settings::RemovableMedia, drive));
    ASSERT_TRUE(settings::setValue("drives/A_capacity", QStringLiteral("102400")));
    auto diskFolder = [&](int n) { return env->root() + QStringLiteral("/disk%1").arg(n); };
    int current = 1;
    auto swapTo = [&](int n) {
        QDir().mkpath(diskFolder(current));
        for (const QString &f : QDir(drive).entryList(QDir::Files))
            QFile::rename(drive + QLatin1Char('/') + f, diskFolder(current) + QLatin1Char('/') + f);
        QDir().mkpath(diskFolder(n));
        for (const QString &f : QDir(diskFolder(n)).entryList(QDir::Files))
            QFile::rename(diskFolder(n) + QLatin1Char('/') + f, drive + QLatin1Char('/') + f);
        current = n;
    };
    int asked = 0;
    ui::script::onBox([&](const ui::ShownBox &box) {
        if (box.text.startsWith(QStringLiteral("请插入第 ")) && box.text.endsWith(QStringLiteral(" 号软盘!"))) {
            ++asked;
            swapTo(box.text.mid(5, box.text.size() - 5 - 5).trimmed().toInt());
        }
    });

    activate(a);
    auto *w = windows::open<w_export>();
    w->dw_work->setItem(1, QStringLiteral("xm_checked"), QStringLiteral("1"));
    w->rb_adriver->setChecked(true);
    w->driveClicked();
    w->wf_exportfile();
    delete w;
    EXPECT_GE(asked, 2);
    EXPECT_EQ(ui::script::boxes().last().text, QStringLiteral("数据导出完成！请在磁盘上标明推荐单位及项目名称上报。"));
    const int disks = current;
    swapTo(1);

    asked = 0;
    activate(b);
    ui::script::clear();
    auto *r = windows::open<w_import>();
    r->rb_adriver->setChecked(true);
    r->driveClicked();
    r->wf_unpackfile();
    EXPECT_EQ(asked, disks - 1);
    ASSERT_EQ(r->dw_work->rowCount(), 1);
    r->wf_importchecked(false);
    delete r;
    ui::script::onBox({});
    EXPECT_EQ(dumpProject(b.work.get(), b.year, id), dumpProject(a.work.get(), a.year, id));
    EXPECT_EQ(docOf(b, id), docOf(a, id));
}

} // namespace
