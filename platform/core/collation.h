#pragma once
// Chinese pronunciation (pinyin) order of texts, as the system sorts names.
#include <QString>
#include <QStringList>

namespace pinyin {
int compare(const QString &a, const QString &b); // <0, 0, >0
void sort(QStringList &list);
// The collation's own boundary before the first character whose reading
// begins with the letter (A to Z): every such character collates at or after
// it and before the boundary of the next letter. Characters that are no
// Chinese characters with a reading collate before the boundary of A.
QString letterBoundary(char letter);
}
