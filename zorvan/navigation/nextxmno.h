#pragma once
// The next project number of a year: the year followed by the first free
// three-digit serial after the serials the ids end in. The main window and
// the section tree share it.

#include <QString>
#include <QStringList>

// ids: the xm_id of every project of the year. Ids whose last three
// characters are not three digits take no serial and are passed over.
QString uf_nextxmno(const QStringList &ids, const QString &year);
