// Saving on a full disk: the registry, the settings and a Word document on a
// real small tmpfs, at several amounts of free space. A save either succeeds
// and the new content is there, or it is told as failed and the old file is
// byte for byte what it was: never a short or empty file posing as a save.

#include "support/fixture.h"
#include "support/tmpfs.h"

#include "platform/os/files.h"
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"
#include "platform/word/document.h"
#include "platform/word/docxbuilder.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Free space (bytes) left for each try: nothing, less than a file, about one.
const QList<qint64> kFree = {0, 1, 2048, 4096, 8192, 12288};

} // namespace

class FullDisk : public TessalyTest
{
protected:
    // Mounts a small file system over folder (made first).
    static std::unique_ptr<SmallTmpfs> mountOver(const QString &folder, qint64 bytes)
    {
        QDir().mkpath(folder);
        return std::make_unique<SmallTmpfs>(folder, bytes);
    }
};

TEST_F(FullDisk, WholeFileWriteFailsCleanly)
{
    const QString dir = env->root() + QStringLiteral("/small");
    auto fs = mountOver(dir, 64 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    const QString path = dir + QStringLiteral("/file");
    const QByteArray old(3000, 'o');
    ASSERT_TRUE(osfiles::writeWholeFile(path, old));
    const QByteArray fresh(9000, 'n');
    for (qint64 free : kFree) {
        SCOPED_TRACE(free);
        ASSERT_TRUE(fs->leaveFree(free));
        QString why;
        const bool ok = osfiles::writeWholeFile(path, fresh, &why);
        const QByteArray now = contents(path);
        if (ok) {
            EXPECT_EQ(now, fresh);
            fs->removeFiller();
            ASSERT_TRUE(osfiles::writeWholeFile(path, old));
        } else {
            EXPECT_EQ(now, old);
            EXPECT_FALSE(why.isEmpty());
        }
        // No temporary file is left behind.
        fs->removeFiller();
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file")});
    }
    // With no room at all the write must have failed at least once.
    ASSERT_TRUE(fs->leaveFree(0));
    EXPECT_FALSE(osfiles::writeWholeFile(path, fresh));
    EXPECT_EQ(contents(path), old);
}

TEST_F(FullDisk, RegistryAndSettingsKeepTheirValues)
{
    auto fs = mountOver(env->configFolder(), 64 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    // A registry of a few kilobytes and settings holding both passwords.
    const QString dsn = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\QXWRK%1");
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(registry::set(dsn.arg(i), QStringLiteral("DatabaseFile"),
                                QStringLiteral("/home/用户/zorvan/DAT/VNWRK%1.DB").arg(i)),
                  1);
    ASSERT_TRUE(settings::setValue(settings::DbPassword, QStringLiteral("secret-db")));
    ASSERT_TRUE(settings::setValue(settings::TemplatePassword, QStringLiteral("secret-template")));
    ASSERT_TRUE(settings::setValue(settings::PrintCommand, QStringLiteral("lp")));
    const QByteArray registryBefore = contents(registry::storePath());
    const QByteArray settingsBefore = contents(settings::filePath());
    ASSERT_GT(registryBefore.size(), 3000);

    int failures = 0;
    for (qint64 free : kFree) {
        SCOPED_TRACE(free);
        for (int attempt = 0; attempt < 5; ++attempt) {
            ASSERT_TRUE(fs->leaveFree(free));
            const QString value = QStringLiteral("/new/place/%1/%2").arg(free).arg(attempt);
            const int set = registry::set(dsn.arg(1), QStringLiteral("DatabaseFile"), value);
            const bool saved = settings::setValue(settings::PrintCommand, value);
            fs->removeFiller();
            QString read;
            ASSERT_EQ(registry::get(dsn.arg(1), QStringLiteral("DatabaseFile"), read), 1);
            if (set == 1) {
                EXPECT_EQ(read, value);
            } else {
                ++failures;
                EXPECT_EQ(contents(registry::storePath()), registryBefore);
            }
            if (saved) {
                EXPECT_EQ(settings::value(settings::PrintCommand), value);
            } else {
                ++failures;
                EXPECT_EQ(contents(settings::filePath()), settingsBefore);
            }
            // Whatever happened, everything else is still there.
            EXPECT_EQ(registry::get(dsn.arg(40), QStringLiteral("DatabaseFile"), read), 1);
            EXPECT_EQ(settings::value(settings::DbPassword), QStringLiteral("secret-db"));
            EXPECT_EQ(settings::value(settings::TemplatePassword), QStringLiteral("secret-template"));
            // Back to the state before for the next try.
            ASSERT_EQ(registry::set(dsn.arg(1), QStringLiteral("DatabaseFile"),
                                    QStringLiteral("/home/用户/zorvan/DAT/VNWRK1.DB")),
                      1);
            ASSERT_TRUE(settings::setValue(settings::PrintCommand, QStringLiteral("lp")));
            ASSERT_EQ(contents(registry::storePath()), registryBefore);
        }
    }
    EXPECT_GT(failures, 0);
}

TEST_F(FullDisk, WordSaveWithNoRoomIsToldAndKeepsTheOldFile)
{
    const QString dir = env->root() + QStringLiteral("/docs");
    auto fs = mountOver(dir, 256 * 1024);
    if (!fs->skipReason().isEmpty())
        GTEST_SKIP() << fs->skipReason().toStdString();
    const QString path = dir + QStringLiteral("/form.docx");
    docx::Builder b;
    b.body = docx::emptyTable(5, 5) + docx::p(QStringLiteral("正文"));
    ASSERT_TRUE(b.write(path));
    const QByteArray before = contents(path);
    int failures = 0;
    for (qint64 free : kFree) {
        SCOPED_TRACE(free);
        auto doc = word::Document::open(path);
        doc->setCellText(word::Document::cells(doc->table(1))[0], QStringLiteral("写入的文字"));
        ASSERT_TRUE(fs->leaveFree(free));
        bool saved = true;
        try {
            doc->save(path);
        } catch (const word::Failure &f) {
            saved = false;
            EXPECT_TRUE(f.text().startsWith(QStringLiteral("无法保存文档"))) << f.text().toStdString();
        }
        fs->removeFiller();
        if (saved) {
            EXPECT_EQ(word::Document::open(path)->cellText(1, 1), QStringLiteral("写入的文字"));
            ASSERT_TRUE(osfiles::writeWholeFile(path, before));
        } else {
            ++failures;
            EXPECT_EQ(contents(path), before);
        }
    }
    EXPECT_GT(failures, 0);
}
