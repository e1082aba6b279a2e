// Blob files: whole files in and out, failure told from empty, atomic writes.

#include "support/fixture.h"

#include "pubqeld/services/blobfile.h"
#include "pubqeld/services/nvo_public_function.h"

#include <QDir>
#include <QFile>

#include "support/filewrites.h"

namespace {

// Fixture for the blob-file tests; every path it builds lies under env->root().
class BlobFile : public TessalyTest
{
protected:
    QString file(const char *name) const { return env->root() + QLatin1Char('/') + QLatin1String(name); }
    // Builds n bytes whose value depends on position: byte i is (i*7 + i/256) & 0xFF, so i=1 gives
    // 7, i=37 gives 3 and i=256 gives 1. A piece written twice or out of place therefore shows up
    // as a mismatch.
    static QByteArray bytes(qsizetype n)
    {
        QByteArray b(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            b[i] = char((i * 7 + i / 256) & 0xFF);
        return b;
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // An unreadable or absent file reads as "<missing>", which no test writes, so a missing
        // file never compares equal to an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST_F(BlobFile, RoundTripAroundThePieceSize)
{
    // The lengths are 0 and 1, 32765 and one past it, twice 32765 and one past that, and one far
    // larger, so sizes at and just beyond those boundaries are crossed.
    for (qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(32765), qsizetype(32766), qsizetype(2 * 32765),
                        qsizetype(2 * 32765 + 1), qsizetype(200000)}) {
        const QByteArray data = bytes(n);
        ASSERT_TRUE(uf_writebolbfile(file("blob.bin"), data)) << n;
        EXPECT_EQ(contents(file("blob.bin")), data) << n;
        // Preset to "stale" so the check proves that the read replaces the buffer instead of
        // appending to it.
        QByteArray back("stale");
        EXPECT_EQ(uf_readblobfile(file("blob.bin"), back), n) << n;
        EXPECT_EQ(back, data) << n;
    }
}

TEST_F(BlobFile, FailureIsToldFromEmpty)
{
    QByteArray data("stale");
    // A failed read returns -1 and also empties the buffer, so only the returned count tells a
    // failure from an empty file.
    EXPECT_EQ(uf_readblobfile(file("missing.bin"), data), -1);
    EXPECT_TRUE(data.isEmpty());
    data = "stale";
    EXPECT_EQ(uf_readblobfile(env->root(), data), -1); // a folder
    EXPECT_TRUE(data.isEmpty());

    ASSERT_TRUE(uf_writebolbfile(file("empty.bin"), QByteArray()));
    data = "stale";
    // An empty file that exists gives 0, distinct from the -1 of a failure.
    EXPECT_EQ(uf_readblobfile(file("empty.bin"), data), 0);
    EXPECT_TRUE(data.isEmpty());

    // Writes fail when the parent folder is absent or when the path is itself a folder.
    EXPECT_FALSE(uf_writebolbfile(file("none/blob.bin"), bytes(10)));
    EXPECT_FALSE(uf_writebolbfile(env->root(), bytes(10)));
}

TEST_F(BlobFile, EmptyBlobReplacesOldContents)
{
    ASSERT_TRUE(uf_writebolbfile(file("blob.bin"), bytes(1000)));
    // An empty blob still truncates the existing file instead of leaving its old bytes.
    ASSERT_TRUE(uf_writebolbfile(file("blob.bin"), QByteArray()));
    EXPECT_EQ(contents(file("blob.bin")), QByteArray());
}

TEST_F(BlobFile, ReadOnlyFileIsNotReplaced)
{
    ASSERT_TRUE(uf_writebolbfile(file("blob.bin"), "old"));
    // R+ clears the write permission, and the writer then refuses instead of replacing the file.
    ASSERT_TRUE(gnv_pubfunc.of_setfileattrib(file("blob.bin"), QStringLiteral("R+")));
    EXPECT_FALSE(uf_writebolbfile(file("blob.bin"), "new"));
    EXPECT_EQ(contents(file("blob.bin")), "old");
}

TEST_F(BlobFile, ShortWriteKeepsTheOldFile)
{
    // A file-size limit makes the system accept only part of the data, as a
    // full disk would; the old file must stay whole and no temporary remain.
    ASSERT_TRUE(uf_writebolbfile(file("blob.bin"), "old contents"));
    // Starts true so that only the call inside the block can make it false.
    bool written = true;
    {
        // The limit lives only in this block and is lifted before the checks read the files.
        FileWritesFail limit(40000);
        written = uf_writebolbfile(file("blob.bin"), bytes(100000));
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(contents(file("blob.bin")), "old contents");
    // Hidden is included so a leftover temporary whose name begins with a dot is counted too;
    // blob.bin must be the only file.
    EXPECT_EQ(QDir(env->root()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
