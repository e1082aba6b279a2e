// Saving a project on a disk that fills up, on a real small tmpfs under the
// data folder, with the real pages. A save that finds no room stores nothing
// of itself and says, in one box and the program's words, that the disk is
// full; once room is freed the next save is told as saved and is stored
// whole. Over many tries, with the room running out at different points of
// the save. TESSALY_FULLDISK_TRIES sets another number of tries. And what
// 新增项目 and 保存项目 say when the disk is full or the data folder is one
// the user may not write.

#include "support/readonlyfolder.h"
#include "support/tmpfs.h"
#include "support/tries.h"
#include "zorvan/lists/listfixture.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <sqlite3.h>

using namespace listtest;

namespace {

int tries()
{
    return triesFromEnvironment("TESSALY_FULLDISK_TRIES", 24);
}

// Free room left at each try: none, about one page of the journal, a few.
const QList<qint64> kFree = {0, 4096, 8192, 16384};

class SaveFullDisk : public ListTest
{
protected:
    // The project's name and first finisher as committed (another
    // connection sees nothing else).
    std::string stored(const QString &id)
    {
        std::string out;
        sqlite3 *db = nullptr;
        const QByteArray file = work->databaseFile().toUtf8();
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            for (const QString &sql :
                 {QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO%1 WHERE XM_ID = ?"),
                  QStringLiteral("SELECT RY_NAME FROM T_RY_FINISHMAN%1 WHERE XM_ID = ? AND RY_NO = 1")}) {
                sqlite3_stmt *st = nullptr;
                sqlite3_prepare_v2(db, sql.arg(gs_year).toUtf8().constData(), -1, &st, nullptr);
                const QByteArray key = id.toUtf8();
                sqlite3_bind_text(st, 1, key.constData(), -1, SQLITE_TRANSIENT);
                out += (st && sqlite3_step(st) == SQLITE_ROW)
                           ? reinterpret_cast<const char *>(sqlite3_column_text(st, 0))
                           : "<none>";
                out += '|';
                sqlite3_finalize(st);
            }
        }
        sqlite3_close(db);
        return out;
    }
};

} // namespace

TEST_F(SaveFullDisk, TheSaveAfterOneThatFoundNoRoomIsToldAsSavedAndStoredWhole)
{
    start(4);
    const QString id = QStringLiteral("P1");
    fullProject(id);
    addMan(id, 1, QStringLiteral("完成人"));
    addUnit(id, 1, QStringLiteral("单位"));
    work->disconnect();
    const auto fs = SmallTmpfs::over(env->installFolder() + QStringLiteral("/DAT"), 8 * 1024 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    ASSERT_EQ(dbtest::connect(*work, QStringLiteral("QXWRK")), 0) << work->SQLErrText.toStdString();
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    tree()->of_openxm(id);
    dw::DataWindow *base = baseInfo();
    dw::DataWindow *man = men()->dw_work;

    int failed = 0;
    for (int attempt = 0; attempt < tries(); ++attempt) {
        SCOPED_TRACE(attempt);
        const QString name = QStringLiteral("项目第%1版").arg(attempt);
        const QString person = QStringLiteral("完成人%1").arg(attempt);
        // A change on the base page and one on the finishers' list, with a
        // long text beside them so that the save writes several pages.
        base->setItem(base->getRow(), QStringLiteral("xm_name"), name);
        man->setItem(1, QStringLiteral("ry_name"), person);
        man->setItem(1, QStringLiteral("ry_contribute"), QString(200 + attempt, QChar(u'贡')));
        const std::string before = stored(id);

        ASSERT_TRUE(fs->leaveFree(kFree.at(attempt % kFree.size())));
        ui::script::clear();
        const bool saved = tree()->of_savexm();
        fs->removeFiller();
        if (!saved) {
            ++failed;
            // Neither a page's technical name nor the database's English.
            const QStringList texts = boxTexts();
            EXPECT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
            EXPECT_TRUE(texts.value(0).endsWith(QStringLiteral("磁盘已满！"))) << texts.join(u'|').toStdString();
            EXPECT_EQ(stored(id), before) << "a save told as failed wrote part of itself";
            ui::script::clear();
            ASSERT_TRUE(tree()->of_savexm()) << boxTexts().join(u'|').toStdString();
        }
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
        EXPECT_EQ(stored(id), (name + u'|' + person + u'|').toStdString());
    }
    // Most tries ran out of room.
    EXPECT_GE(failed, tries() / 2);
}

// 新增项目 and 保存项目 where the data folder cannot take what they write:
// the disk full, or a folder the user may not write (an installation folder
// without write permission). 新增项目 said that the template could not be
// copied (the template was fine), 保存项目 gave SQLite's "attempt to write a
// readonly database". One box names the cause as the program says it;
// nothing of the project is stored and no document is left.
TEST_F(SaveFullDisk, WhatTheDataFolderCannotTakeIsNamedInOneBox)
{
    enum class Folder { Full, ReadOnly };
    enum class Road { NewProject, Save };
    struct Case
    {
        const char *what;
        Folder folder;
        Road road;
    };
    const Case cases[] = {
        {"新增项目 on a full disk", Folder::Full, Road::NewProject},
        {"新增项目 in a read-only folder", Folder::ReadOnly, Road::NewProject},
        {"保存项目 in a read-only folder", Folder::ReadOnly, Road::Save},
    };
    const auto files = [](const QString &folder) {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    };
    const auto check = [&](const Case &c) {
        start(4);
        // 新增项目 on a year without a project saves nothing first: what it
        // writes is the new project's document alone.
        const QString id = QStringLiteral("P1");
        if (c.road == Road::Save)
            fullProject(id);
        // The kind's template, sound: only the data folder fails the copy.
        QFile templ(env->installFolder() + QStringLiteral("/FRM/NR4.ORG"));
        ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
        ASSERT_EQ(templ.write(QByteArray(64 * 1024, 'T')), 64 * 1024);
        templ.close();
        work->disconnect();
        const QString dat = env->installFolder() + QStringLiteral("/DAT");
        std::unique_ptr<SmallTmpfs> full;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        QString skip, cause;
        if (c.folder == Folder::Full) {
            full = SmallTmpfs::over(dat, 8 * 1024 * 1024);
            skip = full->skipReason();
            cause = QStringLiteral("磁盘已满！");
        } else {
            readOnly = std::make_unique<ReadOnlyFolder>(dat);
            skip = readOnly->skipReason();
            cause = QStringLiteral("文件夹不能写入：") + dat;
        }
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        // Connected afterwards, as a program started on that folder is.
        ASSERT_EQ(dbtest::connect(*work, QStringLiteral("QXWRK")), 0) << work->SQLErrText.toStdString();
        openMain();
        ASSERT_FALSE(HasFatalFailure());
        tree()->of_openxm(id);
        const QStringList before = files(dat);
        const std::string storedBefore = stored(id);
        if (full) {
            ASSERT_TRUE(full->leaveFree(0));
        }
        ui::script::clear();

        if (c.road == Road::NewProject) {
            tree()->of_newxm();
        } else {
            dw::DataWindow *base = baseInfo();
            base->setItem(base->getRow(), QStringLiteral("xm_name"), QStringLiteral("改名"));
            EXPECT_FALSE(tree()->of_savexm());
        }
        const QStringList texts = boxTexts();
        ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.first().endsWith(cause)) << texts.first().toStdString();
        EXPECT_EQ(stored(id), storedBefore);
        EXPECT_EQ(files(dat), before);
        closeMain();
        work->disconnect();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
        if (IsSkipped())
            return;
        TearDown();
        SetUp();
    }
}
