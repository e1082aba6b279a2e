#pragma once
// In-place ascending sorts of the next-number routines. Strings sort in pinyin
// order. Equal elements keep their order; a null element is never moved, so
// the elements before it and after it are sorted each among themselves.

#include <QList>
#include <QStringList>
#include <optional>

void uf_sortstring(QStringList &as_array);
void uf_sortlong(QList<std::optional<qint32>> &al_array);
void uf_sortlong(QList<qint32> &al_array);
