// The program's private working folders: made under a name of its own, held
// while in use, removed with what they hold when done; the sweep of what a
// killed run left takes only those no process holds.

#include "support/fixture.h"

#include "platform/os/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

using WorkFolderTest = TessalyTest;

TEST_F(WorkFolderTest, AHeldFolderStaysAndAnAbandonedOneGoes)
{
    const QString prefix = env->root() + QStringLiteral("/IMP/.project-");
    ASSERT_TRUE(QDir().mkpath(env->root() + QStringLiteral("/IMP")));
    std::optional<osfiles::WorkFolder> used(std::in_place, prefix);
    ASSERT_TRUE(used->isValid());
    const QString path = used->path();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\.project-[A-Za-z0-9]{6}$")).match(QFileInfo(path).fileName()).hasMatch())
        << path.toStdString();
    ASSERT_TRUE(QDir().mkpath(used->filePath(QStringLiteral("sub"))));
    ASSERT_TRUE(writeFile(used->filePath(QStringLiteral("sub/NR.CPY")), "in use"));
    // As a killed run leaves one: nobody holds it.
    const QString abandoned = prefix + QStringLiteral("k1LLed");
    ASSERT_TRUE(QDir().mkpath(abandoned + QStringLiteral("/sub")));
    ASSERT_TRUE(writeFile(abandoned + QStringLiteral("/sub/NR.CPY"), "left"));

    EXPECT_EQ(osfiles::removeAbandonedWorkFolders(prefix), 1);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo(used->filePath(QStringLiteral("sub/NR.CPY"))).isFile());
    used.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(osfiles::removeAbandonedWorkFolders(prefix), 0);
}

TEST_F(WorkFolderTest, TemporaryFoldersAreMadeInTmpdir)
{
    const osfiles::WorkFolder t;
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(QFileInfo(t.path()).path(), QDir::tempPath());
    EXPECT_TRUE(t.path().startsWith(osfiles::temporaryPrefix()));
    const osfiles::WorkFolder none(env->root() + QStringLiteral("/no such folder/x-"));
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.error(), ENOENT);
    EXPECT_TRUE(none.path().isNull());
}

} // namespace
