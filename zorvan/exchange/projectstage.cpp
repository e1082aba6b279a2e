#include "zorvan/exchange/projectstage.h"

#include "platform/db/transaction.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/exchange/transferformat.h"

#include "platform/os/files.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <strings.h>
#include <unistd.h>

namespace exchange {

namespace {

bool isYear(const QString &year)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    return re.match(year).hasMatch();
}

QString stagedPath(const QString &prefix, const QString &id)
{
    const QString doc = uf_projectdocpath(prefix, id);
    return doc.isNull() ? QString() : doc + QStringLiteral(".staged");
}

QString notePath(const QString &prefix, const QString &id)
{
    const QString doc = uf_projectdocpath(prefix, id);
    return doc.isNull() ? QString() : doc + QStringLiteral(".pending");
}

// The notes this process wrote and has not removed: a project whose document
// could not be put in place after its commit leaves one for the next run.
QSet<QString> &notesLeft()
{
    static QSet<QString> notes;
    return notes;
}

void removeNote(const QString &note)
{
    if (QFile::remove(note) || !QFileInfo::exists(note))
        notesLeft().remove(note);
}

// Settles the note called name in the DAT folder: the move is finished when
// the work database holds the rows it was written for, dropped when not; a
// note of another work database, or whose rows cannot be read now, stays.
void settleNote(const QDir &dat, const QString &name, Transaction *work)
{
    QFile f(dat.filePath(name));
    QList<QByteArray> lines;
    if (f.size() < 4096 && f.open(QIODevice::ReadOnly))
        lines = f.readAll().split('\n');
    f.close();
    const QString prefix = QString::fromUtf8(lines.value(0));
    const QString id = QString::fromUtf8(lines.value(1));
    const QString year = QString::fromUtf8(lines.value(2));
    const QByteArray print = lines.value(3);
    const QString database = QString::fromUtf8(lines.value(4));
    if (!documentPrefixes().contains(prefix) || !isPackageProjectId(id) || dat.filePath(name) != notePath(prefix, id)) {
        removeNote(dat.filePath(name));
        return;
    }
    // The DAT folder is shared by the award kinds: a note is settled only
    // against the work database it was written for, and only when its
    // rows can be read.
    if (!work || !work->isConnected() || work->databaseFile() != database)
        return;
    const QByteArray now = projectFingerprint(work, year, id);
    if (now.isEmpty())
        return;
    if (now == print)
        finishDocument(prefix, id);
    else
        dropStagedDocument(prefix, id);
}

// The files of a folder, hidden ones left out, whose names end with one of
// the endings in any case, as QDir lists them with the pattern "*<ending>"
// (in no order). One pass of readdir comparing bytes: DAT holds every
// project's document, and QDir's listing matched each name against each
// pattern and sorted them, a good part of an import in a year of thousands
// of projects.
QStringList filesEndingWith(const QString &folder, std::initializer_list<const char *> endings)
{
    QStringList out;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return out;
    while (const dirent *e = readdir(dir)) {
        const size_t length = strlen(e->d_name);
        if (e->d_name[0] == '.')
            continue;
        for (const char *ending : endings) {
            const size_t n = strlen(ending);
            if (length <= n || strcasecmp(e->d_name + length - n, ending) != 0)
                continue;
            const QString name = QFile::decodeName(e->d_name);
            if (e->d_type == DT_REG
                || ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN)
                    && QFileInfo(folder + QLatin1Char('/') + name).isFile()))
                out << name;
            break;
        }
    }
    closedir(dir);
    return out;
}

void syncFolderOf(const QString &file)
{
    const int fd =
        ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QStringList deleteStatements(const QString &year)
{
    QStringList out;
    if (!isYear(year))
        return out;
    for (const MovTable &t : importTables())
        out << QStringLiteral("DELETE FROM %1%2 WHERE XM_ID = ?").arg(t.table, year);
    return out;
}

QByteArray projectFingerprint(Transaction *trans, const QString &year, const QString &id)
{
    if (!trans || !trans->isConnected() || !isYear(year))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const MovTable &t : importTables()) {
        // Rows in key order, so the same rows always hash alike.
        const schema::Table *def = schema::Schema::builtin().table(t.table);
        if (!def)
            return {};
        // Read through the statements the connection keeps: an import
        // fingerprints the same fourteen texts project after project.
        QList<QVariantList> rows;
        if (trans->selectRowsKept(QStringLiteral("SELECT * FROM %1%2 WHERE XM_ID = ? ORDER BY %3")
                                      .arg(t.table, year, def->keyColumns().join(QStringLiteral(", "))),
                                  {id}, rows)
            < 0)
            return {};
        h.addData(t.table.toUtf8());
        for (const QVariantList &row : std::as_const(rows)) {
            h.addData(QByteArrayView("\x1eR"));
            for (const QVariant &v : row) {
                h.addData(QByteArrayView("\x1f"));
                if (v.isNull())
                    h.addData(QByteArrayView("N"));
                else if (v.typeId() == QMetaType::QByteArray)
                    h.addData(QByteArray("B") + v.toByteArray().toHex());
                else
                    h.addData(QByteArray("V") + v.toString().toUtf8());
            }
        }
    }
    return h.result().toHex();
}

bool stageDocument(const QString &document, const QString &prefix, const QString &id, const QString &year,
                   const QByteArray &fingerprint, const QString &database)
{
    const QString staged = stagedPath(prefix, id);
    const QString note = notePath(prefix, id);
    if (staged.isNull() || fingerprint.isEmpty()) {
        errno = EINVAL;
        return false;
    }
    // The staged copy goes, the failure's errno stays.
    auto dropStaged = [&staged] {
        const int error = errno;
        QFile::remove(staged);
        errno = error;
        return false;
    };
    // The unpacked document lies in a private folder, as a rule on the same
    // file system: moved, it needs only its sync; else it is copied.
    if (::rename(QFile::encodeName(document).constData(), QFile::encodeName(staged).constData()) == 0) {
        const int fd = ::open(QFile::encodeName(staged).constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            return dropStaged();
    } else {
        if (!osfiles::copyFile(document, staged, osfiles::Replace::Always))
            return false;
    }
    const QByteArray text = prefix.toUtf8() + '\n' + id.toUtf8() + '\n' + year.toUtf8() + '\n' + fingerprint + '\n'
                            + database.toUtf8() + '\n';
    if (!osfiles::writeWholeFile(note, text))
        return dropStaged();
    notesLeft().insert(note);
    return true;
}

bool finishDocument(const QString &prefix, const QString &id)
{
    const QString staged = stagedPath(prefix, id);
    const QString doc = uf_projectdocpath(prefix, id);
    if (staged.isNull())
        return false;
    // Without the staged copy the move was made before an interruption and
    // only the note is left to remove.
    if (QFileInfo::exists(staged)
        && ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(doc).constData()) != 0)
        return false;
    syncFolderOf(doc);
    removeNote(notePath(prefix, id));
    return true;
}

void dropStagedDocument(const QString &prefix, const QString &id)
{
    const QString staged = stagedPath(prefix, id);
    if (staged.isNull())
        return;
    removeNote(notePath(prefix, id));
    QFile::remove(staged);
}

void recoverPendingImports(Transaction *work)
{
    const QDir dat(installPath(QStringLiteral("\\DAT\\")));
    // One listing of the folder, which holds every project's document.
    const QStringList names = filesEndingWith(dat.path(), {".WRD.pending", ".WRD.staged"});
    for (const QString &name : names)
        if (name.endsWith(QLatin1String(".pending"), Qt::CaseInsensitive))
            settleNote(dat, name, work);
    // A staged copy without its note was never promised to any rows.
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(".staged"), Qt::CaseInsensitive)
            && !QFileInfo::exists(dat.filePath(name.left(name.size() - 6) + QStringLiteral("pending"))))
            QFile::remove(dat.filePath(name));
    }
}

void settleOwnPendingImports(Transaction *work)
{
    const QDir dat(installPath(QStringLiteral("\\DAT\\")));
    const QList<QString> notes = notesLeft().values();
    for (const QString &note : notes) {
        const QFileInfo file(note);
        if (!file.exists())
            notesLeft().remove(note);
        else if (file.dir() == dat)
            settleNote(dat, file.fileName(), work);
    }
}

} // namespace exchange
