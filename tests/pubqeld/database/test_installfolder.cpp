// The installation folder in the registry and the removal of data sources.

#include "support/filereplacements.h"
#include "support/fixture.h"

#include "platform/registry/registry.h"
#include "pubqeld/database/installfolder.h"

#include <QDir>

namespace {

class InstallFolder : public TessalyTest
{
protected:
    // Reads the QELD value straight from the registry under kQxstaKey, so tests see what was
    // written and not what uf_getsubpath returns. A result of 1 from registry::get is a successful
    // read. Any other result maps to the "<missing>" marker, which keeps an absent value apart
    // from a stored empty one.
    QString stored() const
    {
        QString v;
        return registry::get(kQxstaKey, QStringLiteral("QELD"), v) == 1 ? v : QStringLiteral("<missing>");
    }
};

// The first lookup derives the folder from the current directory and writes it to the registry.
TEST_F(InstallFolder, DerivesStoresAndReads)
{
    const QString dir = QDir::currentPath();
    EXPECT_EQ(uf_getsubpath(QStringLiteral("QELD")), dir);
    EXPECT_EQ(stored(), dir); // stored in its own case
    // Moving to another directory shows that later lookups return the stored value instead of
    // deriving again.
    QDir::setCurrent(env->root());
    EXPECT_EQ(uf_getsubpath(QStringLiteral("QELD")), dir); // fixed once stored
}

// For each spelling, the stored value is deleted first so the lookup derives again. The last path
// component is then dropped, so root/Work/pbl gives root/Work, and that result is stored.
TEST_F(InstallFolder, DevelopmentFolderEndingInPblIsCut)
{
    for (const char *name : {"PBL", "pbl"}) {
        uf_deletesubpath();
        const QString dev = env->root() + QStringLiteral("/Work/") + QString::fromLatin1(name);
        QDir().mkpath(dev);
        QDir::setCurrent(dev);
        EXPECT_EQ(uf_getsubpath(QStringLiteral("QELD")), env->root() + QStringLiteral("/Work"));
        EXPECT_EQ(stored(), env->root() + QStringLiteral("/Work"));
    }
    // PBL elsewhere than at the end is left alone.
    uf_deletesubpath();
    // Here PBLX is a middle component and the path does not end in PBL, so the current directory
    // is returned unchanged.
    const QString other = env->root() + QStringLiteral("/PBLX/run");
    QDir().mkpath(other);
    QDir::setCurrent(other);
    EXPECT_EQ(uf_getsubpath(QStringLiteral("QELD")), other);
}

// A stored empty string counts as present: the lookup returns it without deriving, and stored()
// gives an empty string rather than "<missing>".
TEST_F(InstallFolder, EmptyStoredValueIsASuccessfulRead)
{
    registry::set(kQxstaKey, QStringLiteral("QELD"), QString(QLatin1String("")));
    EXPECT_EQ(uf_getsubpath(QStringLiteral("QELD")), QString());
    EXPECT_EQ(stored(), QString());
}

// Deleting removes QELD and the QXWRK and QXMOV data source keys. AWARD and the entries under
// "ODBC Data Sources" stay.
TEST_F(InstallFolder, DeleteSubpathRemovesFolderAndDataSourcesKeepsAward)
{
    uf_deletesubpath(); // nothing there yet: no complaint
    registry::set(kQxstaKey, QStringLiteral("QELD"), QStringLiteral("/x"));
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("3"));
    for (const char *dsn : {"QXWRK", "QXMOV"}) {
        registry::set(kOdbcIniKey + QLatin1Char('\\') + QString::fromLatin1(dsn), QStringLiteral("DatabaseFile"),
                      QStringLiteral("/f.db"));
        registry::set(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QString::fromLatin1(dsn),
                      QStringLiteral("SQLite3"));
    }
    // FileReplacements counts rewrites of the registry store file from here on. A count of 1 shows
    // that the removals are saved together.
    FileReplacements writes(registry::storePath());
    uf_deletesubpath();
    EXPECT_EQ(writes.take(), 1); // three removals, one write
    EXPECT_EQ(stored(), QStringLiteral("<missing>"));
    QString v;
    EXPECT_EQ(registry::get(kQxstaKey, QStringLiteral("AWARD"), v), 1);
    EXPECT_FALSE(registry::keyExists(kOdbcIniKey + QStringLiteral("\\QXWRK")));
    EXPECT_FALSE(registry::keyExists(kOdbcIniKey + QStringLiteral("\\QXMOV")));
    // Only the per-source key goes; the source's entry in the "ODBC Data Sources" list is still
    // readable.
    EXPECT_EQ(registry::get(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXWRK"), v), 1);
    // The next lookup derives the folder again.
    EXPECT_EQ(uf_getsubpath(QStringLiteral("QELD")), QDir::currentPath());
}

// The name is given in lower case and still matches QXMOV. Both its key and its list entry go, the
// entry reading -1 afterwards, while the QXWRK entry still reads 1.
TEST_F(InstallFolder, DeleteDnsUpperCasesTheName)
{
    const QString key = kOdbcIniKey + QStringLiteral("\\QXMOV");
    registry::set(key, QStringLiteral("DatabaseFile"), QStringLiteral("/f.db"));
    registry::set(key, QStringLiteral("Driver"), QStringLiteral("SQLite3"));
    registry::set(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXMOV"),
                  QStringLiteral("SQLite3"));
    registry::set(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXWRK"),
                  QStringLiteral("SQLite3"));
    uf_deletedns(QStringLiteral("qxmov"));
    QString v;
    EXPECT_FALSE(registry::keyExists(key));
    EXPECT_EQ(registry::get(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXMOV"), v), -1);
    EXPECT_EQ(registry::get(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXWRK"), v), 1);
}

} // namespace
