#pragma once
// Chinese pronunciation (pinyin) order of texts, as the system sorts names.
#include <QString>
#include <QStringList>

namespace pinyin {
int compare(const QString &a, const QString &b);   // <0, 0, >0
void sort(QStringList &list);
}
