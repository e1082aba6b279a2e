#include "zorvan/navigation/leftovers.h"

#include "platform/core/globals.h"
#include "platform/core/logging.h"
#include "platform/core/paths.h"
#include "platform/db/readonlyfile.h"
#include "platform/os/workfolder.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/kinds/awardkinds.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace leftovers {

namespace {

const QString kKinds = QStringLiteral("123456");

QString installed(const QString &tail)
{
    return paths::join(uf_getsubpath(QStringLiteral("QELD")), tail);
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Takes out of unnamed the ids (trimmed) that the rows of one table name;
// false when the table could not be read. A few ids left are looked for by
// SQLite itself: only rows holding one of them come back, and are compared
// here as trimmed (SQLite's TRIM strips fewer characters).
bool dropNamedIn(db::ReadOnlyFile &r, const QString &table, QSet<QString> &unnamed)
{
    QStringList values;
    bool ok;
    if (unnamed.size() <= 32) {
        const QStringList wanted(unnamed.cbegin(), unnamed.cend());
        QStringList holds;
        for (qsizetype k = 0; k < wanted.size(); ++k)
            holds << QStringLiteral("instr(XM_ID, ?) > 0");
        ok = r.firstColumn(
            QStringLiteral("SELECT XM_ID FROM %1 WHERE %2").arg(quoted(table), holds.join(QStringLiteral(" OR "))),
            values, wanted);
    } else {
        ok = r.firstColumn(QStringLiteral("SELECT DISTINCT XM_ID FROM %1").arg(quoted(table)), values);
    }
    for (const QString &v : std::as_const(values))
        unnamed.remove(v.trimmed());
    return ok;
}

// Takes out of unnamed the ids (trimmed) that a row of one database names,
// in one read transaction. The projects' base tables are read first, found
// by their name alone: every project has its row there, so the reads
// usually end with them. Only while ids are left is every table with an
// XM_ID column read (the base tables again, a failure in the first pass
// being no failure).
bool dropNamed(const QString &file, QSet<QString> &unnamed)
{
    db::ReadOnlyFile r(file);
    if (!r.run("BEGIN"))
        return false;
    QStringList tables;
    bool ok = r.firstColumn(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name LIKE 'T\\_XM\\_BASEINFO%' ESCAPE '\\' ORDER BY name"),
                            tables);
    for (int i = 0; ok && i < tables.size() && !unnamed.isEmpty(); ++i)
        dropNamedIn(r, tables.at(i), unnamed);
    if (ok && !unnamed.isEmpty())
        ok = r.firstColumn(QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                          "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                          "AND c.name = 'XM_ID' COLLATE NOCASE ORDER BY m.name"),
                           tables);
    for (int i = 0; ok && i < tables.size() && !unnamed.isEmpty(); ++i)
        ok = dropNamedIn(r, tables.at(i), unnamed);
    r.run("COMMIT");
    return ok;
}

// A file the sweep may remove: a regular file (no link, no folder) of this
// user that is not read-only.
bool removable(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & S_IWUSR);
}

bool removeFile(const QString &path)
{
    if (!removable(path))
        return false;
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return false;
    qCInfo(lcDb) << "left over, removed:" << path;
    return true;
}

QStringList prefixes()
{
    QStringList out;
    for (const QChar k : kKinds)
        if (const kinds::AwardKind *kind = kinds::awardKind(QString(k)); kind && !out.contains(kind->docPrefix))
            out << kind->docPrefix;
    return out;
}

// The id a project document's file name carries, or null when the name is
// none the program gives a document of that prefix.
QString documentId(const QString &name, const QString &prefix)
{
    const QString suffix = QStringLiteral(".WRD");
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return {};
    const QString id = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // The name is prefix + id + suffix: the program gives it when the id is
    // one it gives a document.
    return id.isEmpty() || id != id.trimmed() || !uf_isvalidprojectid(id) ? QString() : id;
}

// The files the program replaces through a temporary beside them, by folder:
// in DAT the transfer database, the nomination documents, the project
// documents and the import's staged document and note; in EXP the packages
// under their proposed names.
bool ownsStem(const QString &folder, const QString &stem)
{
    if (folder != QLatin1String("DAT") && folder != QLatin1String("EXP"))
        return false;
    if (folder == QLatin1String("EXP")) {
        for (const QChar k : kKinds)
            if (const kinds::AwardKind *kind = kinds::awardKind(QString(k));
                kind && stem == kind->transferTag + QStringLiteral(".DAT"))
                return true;
        return false;
    }
    static const QRegularExpression bk(QStringLiteral("^BK[1-6]\\.DOC$"));
    if (stem == QLatin1String("VNMOV.DB") || bk.match(stem).hasMatch())
        return true;
    QString doc = stem;
    for (const char *tail : {".staged", ".pending"})
        if (doc.endsWith(QLatin1String(tail)))
            doc.chop(int(qstrlen(tail)));
    for (const QString &prefix : prefixes())
        if (!documentId(doc, prefix).isNull())
            return true;
    return false;
}

// The names of the files a temporary name stands for: "." + name + "." + six
// letters or digits (mkostemp's) stands for name; libzip writes an archive
// through a temporary of its own beside the file it was given, named so
// again, so a name of that form whose stem is one of ours again stands for
// that one's file too. Empty for any other name.
QStringList temporaryStems(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression again(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch())
        return {};
    QStringList stems{m.captured(1)};
    if (const QRegularExpressionMatch inner = again.match(stems.first()); inner.hasMatch())
        stems << inner.captured(1);
    return stems;
}

// The names of a folder's entries, hidden ones included, in one pass of
// readdir (DAT holds every project's document; QDir would match and sort
// them all); whether each is a file the sweep may remove is asked later.
QStringList fileNames(const QString &folder)
{
    QStringList out;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return out;
    while (const dirent *e = ::readdir(dir))
        if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN)
            out << QFile::decodeName(e->d_name);
    ::closedir(dir);
    return out;
}

// Removes this user's temporaries among names, files of folder (only those
// of target, a file name, when given).
int removeTemporariesAmong(const QString &folder, const QStringList &names, const QString &target = QString())
{
    int removed = 0;
    const QString own = QDir(folder).dirName();
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1Char('.')))
            continue;
        const QStringList stems = temporaryStems(name);
        if (std::none_of(stems.cbegin(), stems.cend(),
                         [&](const QString &stem) { return target.isNull() ? ownsStem(own, stem) : stem == target; }))
            continue;
        removed += removeFile(folder + QLatin1Char('/') + name) ? 1 : 0;
    }
    return removed;
}

} // namespace

std::optional<QSet<QString>> unnamedIds(const QString &prefix, const QSet<QString> &ids)
{
    QSet<QString> unnamed;
    for (const QString &id : ids)
        unnamed.insert(id.trimmed());
    bool any = false;
    // The current kind's database first: it names the documents of its
    // projects, and the others then need not be opened.
    QString order = kKinds;
    if (const qsizetype current = order.indexOf(gs_awardtype); gs_awardtype.size() == 1 && current > 0)
        order.remove(current, 1).prepend(gs_awardtype);
    for (const QChar k : std::as_const(order)) {
        const kinds::AwardKind *kind = kinds::awardKind(QString(k));
        if (!kind || kind->docPrefix != prefix)
            continue;
        any = true;
        if (unnamed.isEmpty())
            continue; // nothing left that a row could name
        const QString file = installed(QStringLiteral("\\DAT\\VNWRK") + k + QStringLiteral(".DB"));
        if (!dropNamed(file, unnamed)) {
            qCWarning(lcDb) << "project documents" << prefix << "kept:" << file << "could not be read";
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    return unnamed;
}

bool removeUnnamedDocument(const QString &prefix, const QString &id)
{
    const QString path = uf_projectdocpath(prefix, id);
    if (path.isNull() || !removable(path))
        return false;
    const auto unnamed = unnamedIds(prefix, {id});
    return unnamed && unnamed->contains(id.trimmed()) && removeFile(path);
}

int removeTemporaries(const QString &folder, const QString &target)
{
    return removeTemporariesAmong(folder, fileNames(folder), target);
}

int removeWorkFolders()
{
    int removed = 0;
    for (const QString &tail : {kExportFolder, kPackageFolder, kProjectFolder})
        removed += osfiles::removeAbandonedWorkFolders(installed(tail));
    return removed + osfiles::removeAbandonedWorkFolders(osfiles::temporaryPrefix());
}

int sweep()
{
    int removed = removeWorkFolders();
    const QString dat = installed(QStringLiteral("\\DAT"));
    const QStringList names = fileNames(dat);
    removed += removeTemporariesAmong(dat, names);
    removed += removeTemporaries(installed(QStringLiteral("\\EXP")));

    for (const QString &prefix : prefixes()) {
        QSet<QString> ids;
        for (const QString &name : names)
            if (const QString id = documentId(name, prefix); !id.isNull())
                ids.insert(id);
        if (ids.isEmpty())
            continue;
        const auto unnamed = unnamedIds(prefix, ids);
        if (!unnamed)
            continue;
        for (const QString &id : *unnamed)
            removed += removeFile(uf_projectdocpath(prefix, id)) ? 1 : 0;
    }
    return removed;
}

} // namespace leftovers
