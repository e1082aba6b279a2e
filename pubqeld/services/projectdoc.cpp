/*
 * Turns a kind prefix and a project id into the file name and DAT-folder path of a project
 * document, and words why making one from its template failed. uf_projectdocpath goes through
 * uf_projectdocname, which goes through uf_isvalidprojectid, so a refused id gives a null string
 * at every level.
 */
#include "pubqeld/services/projectdoc.h"

#include "platform/core/paths.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/messageroute.h"

bool uf_isvalidprojectid(const QString &id)
{
    const QString t = id.trimmed();
    // The 40-character limit applies to the trimmed id, so surrounding blanks never count against
    // it.
    if (t.isEmpty() || t.size() > 40)
        return false;
    if (t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) || t.contains(QLatin1Char(':'))
        || t.contains(QLatin1String("..")))
        return false;
    for (const QChar c : t) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString uf_projectdocname(const QString &prefix, const QString &id)
{
    if (!uf_isvalidprojectid(id))
        return {};
    return prefix + id.trimmed() + QStringLiteral(".WRD");
}

QString uf_projectdocpath(const QString &prefix, const QString &id)
{
    const QString name = uf_projectdocname(prefix, id);
    // A null string, not an empty one, marks a refused id; an accepted id always gives a non-empty
    // name.
    if (name.isNull())
        return {};
    return paths::join(uf_getsubpath(QStringLiteral("QELD")), QStringLiteral("\\DAT\\") + name);
}

QString uf_projectdocnotmade(const QString &templatePath, int osError)
{
    // The template is blamed only when the data folder could take the copy.
    const QString cause = dataWriteFailureText(osError);
    // A null text from dataWriteFailureText means the errno was neither cause it knows, so the
    // template path is reported instead.
    return cause.isNull() ? QStringLiteral("项目文档模板无法复制：") + templatePath : cause;
}
