// Saving a project on a disk that fills up, on a real small tmpfs under the
// data folder, with the real pages. A save that finds no room stores nothing
// of itself and says, in one box and the program's words, that the disk is
// full; once room is freed the next save is told as saved and is stored
// whole. Over many tries, with the room running out at different points of
// the save. TESSALY_FULLDISK_TRIES sets another number of tries.

#include "support/tmpfs.h"
#include "support/tries.h"
#include "zorvan/lists/listfixture.h"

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
