#pragma once
// Text helpers for the short Chinese texts of the nomination form. Lengths
// count GBK bytes; no helper ever splits a character. A null text stays null
// unless said otherwise. None reports an error.

#include <QString>

// The text without ASCII blanks and full-width blanks "　"; tabs and line
// breaks stay.
QString uf_removespace(const QString &as_text);
// uf_removespace, and a name of two two-byte characters (or four one-byte
// ones) gets a full-width blank in the middle: 张三 -> 张　三.
QString uf_normalname(const QString &as_name);
// The pinyin initials of the Chinese characters (upper case), other
// characters unchanged, cut to at most ai_length bytes; empty for null.
QString uf_getpym(const QString &as_text, int ai_length);
// "yyyy.mm.dd" -> "yyyy年m月d日", cut after the year for the part word "year"
// and after the month for "month".
QString uf_datetochinese(const QString &as_date, const QString &as_part);

namespace textfunctions {
// Makes uf_removespace callable from DataWindow expressions (Find, Filter);
// the application's create event runs it.
void registerExpressionFunctions();
}
