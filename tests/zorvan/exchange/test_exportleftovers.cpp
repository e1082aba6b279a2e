// An export cut short leaves its temporary beside the package, and libzip's
// beside that one: the next export to that package removes both, and nothing
// else in the user's folder.

#include "exchangefixture.h"

#include "zorvan/exchange/w_export.h"

#include <QLineEdit>

using namespace exchangetest;

namespace {

TEST_F(ExchangeTest, TheNextExportRemovesThePackagesLeftoverTemporariesOnly)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目"), 0);
    const QString folder = env->root() + QStringLiteral("/reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString package = folder + QStringLiteral("/JB.DAT");
    const QStringList gone = {QStringLiteral(".JB.DAT.a1B2c3"), QStringLiteral(".JB.DAT.ZZZZZZ"),
                              QStringLiteral(".JB.DAT.a1B2c3.k9x0qz")};
    const QStringList kept = {QStringLiteral(".JB.DAT.a1B2c"),
                              QStringLiteral(".JB.DAT.a1B2c34"),
                              QStringLiteral("JB.DAT.a1B2c3"),
                              QStringLiteral(".OTHER.DAT.a1B2c3"),
                              QStringLiteral(".JB.DATa.1B2c3"),
                              QStringLiteral("notes.txt"),
                              QStringLiteral(".JB.DAT.a1B2c3.k9x0q"),
                              QStringLiteral(".JB.DAT.a1B2c3.k9x0qz.p1p2p3"),
                              QStringLiteral(".OTHER.DAT.a1B2c3.k9x0qz"),
                              QStringLiteral(".JB.DAT.a1B2c.k9x0qz")};
    for (const QString &n : gone + kept)
        ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + n, QByteArray("left")));

    auto *w = windows::open<w_export>();
    w->dw_work->setItem(1, QStringLiteral("xm_checked"), QStringLiteral("1"));
    w->sle_expfile->setText(package);
    w->wf_exportfile();
    delete w;

    EXPECT_TRUE(QFileInfo(package).isFile());
    for (const QString &n : gone)
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + n)) << n.toStdString();
    for (const QString &n : kept)
        EXPECT_EQ(readFile(folder + QLatin1Char('/') + n), QByteArray("left")) << n.toStdString();
    // Nothing of the export's own is left beside the package.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), kept.size() + 1);
}

} // namespace
