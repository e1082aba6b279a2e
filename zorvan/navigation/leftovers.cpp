#include "zorvan/navigation/leftovers.h"

#include "platform/core/logging.h"
#include "platform/core/paths.h"
#include "platform/db/readonlyfile.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/kinds/awardkinds.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <limits>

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

// Each row's first column as text (null values left out); false on any
// failure.
bool firstColumn(db::ReadOnlyFile &file, const QString &sql, QStringList &out)
{
    out.clear();
    QList<QStringList> rows;
    // Every row: an id cut off would leave its document unnamed.
    if (!file.query(sql, rows, {}, std::numeric_limits<int>::max()))
        return false;
    for (const QStringList &r : std::as_const(rows))
        if (!r.isEmpty() && !r.first().isNull())
            out << r.first();
    return true;
}

// Every XM_ID of every table of one database, in one read transaction.
bool readIds(const QString &file, QSet<QString> &ids)
{
    db::ReadOnlyFile r(file);
    if (!r.run("BEGIN"))
        return false;
    QStringList tables;
    bool ok = firstColumn(
        r,
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
        tables);
    for (int i = 0; ok && i < tables.size(); ++i) {
        QStringList columns;
        ok = firstColumn(r,
                         QStringLiteral("SELECT name FROM pragma_table_info(%1)")
                             .arg(QLatin1Char('\'')
                                  + QString(tables.at(i)).replace(QLatin1Char('\''), QStringLiteral("''"))
                                  + QLatin1Char('\'')),
                         columns);
        for (const QString &c : std::as_const(columns)) {
            if (!ok || c.compare(QLatin1String("XM_ID"), Qt::CaseInsensitive) != 0)
                continue;
            QStringList values;
            ok = firstColumn(r, QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(quoted(c), quoted(tables.at(i))),
                             values);
            for (const QString &v : std::as_const(values))
                ids.insert(v.trimmed());
        }
    }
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
    return id.isEmpty() || id != id.trimmed() || uf_projectdocname(prefix, id) != name ? QString() : id;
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

const QRegularExpression &temporaryPattern()
{
    // mkostemp's six characters.
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    return re;
}

} // namespace

std::optional<QSet<QString>> namedIds(const QString &prefix)
{
    QSet<QString> ids;
    bool any = false;
    for (const QChar k : kKinds) {
        const kinds::AwardKind *kind = kinds::awardKind(QString(k));
        if (!kind || kind->docPrefix != prefix)
            continue;
        any = true;
        const QString file = installed(QStringLiteral("\\DAT\\VNWRK") + k + QStringLiteral(".DB"));
        if (!readIds(file, ids)) {
            qCWarning(lcDb) << "project documents" << prefix << "kept:" << file << "could not be read";
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    return ids;
}

bool removeUnnamedDocument(const QString &prefix, const QString &id)
{
    const QString path = uf_projectdocpath(prefix, id);
    if (path.isNull() || !removable(path))
        return false;
    const auto named = namedIds(prefix);
    return named && !named->contains(id.trimmed()) && removeFile(path);
}

bool isTemporaryName(const QString &name)
{
    return temporaryPattern().match(name).hasMatch();
}

int removeTemporaries(const QString &folder, const QString &target)
{
    int removed = 0;
    const QDir dir(folder);
    const QString own = QDir(folder).dirName();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (!m.hasMatch())
            continue;
        const QString stem = m.captured(1);
        if (target.isNull() ? !ownsStem(own, stem) : stem != target)
            continue;
        removed += removeFile(dir.filePath(name)) ? 1 : 0;
    }
    return removed;
}

int sweep()
{
    int removed = 0;
    const QString dat = installed(QStringLiteral("\\DAT"));
    removed += removeTemporaries(dat);
    removed += removeTemporaries(installed(QStringLiteral("\\EXP")));

    const QStringList names = QDir(dat).entryList({QStringLiteral("*.WRD")}, QDir::Files | QDir::Hidden);
    for (const QString &prefix : prefixes()) {
        QStringList ids;
        for (const QString &name : names)
            if (const QString id = documentId(name, prefix); !id.isNull())
                ids << id;
        if (ids.isEmpty())
            continue;
        const auto named = namedIds(prefix);
        if (!named)
            continue;
        for (const QString &id : std::as_const(ids))
            if (!named->contains(id))
                removed += removeFile(uf_projectdocpath(prefix, id)) ? 1 : 0;
    }
    return removed;
}

} // namespace leftovers
