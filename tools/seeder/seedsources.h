#pragma once
// Readers of the seeder's sources: CSV files of the seed folder and the
// message catalogues (.mo) that carry the Chinese names of iso-codes.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace seeder {

struct CsvRow
{
    int line = 0; // line of the file where the row starts
    QStringList cells;
};

struct CsvFile
{
    QString path;
    QStringList header;
    QList<CsvRow> rows;
};

// Reads a UTF-8 CSV file: the first row names the columns, '"' quotes cells
// ('""' inside a quoted cell is one '"'), lines starting with '#' are
// comments, blank lines are skipped. False with a message on a fault.
bool readCsv(const QString &path, CsvFile &out, QString &error);

// The translations of a GNU message catalogue: original text -> translation.
bool readMo(const QString &path, QHash<QString, QString> &out, QString &error);

} // namespace seeder
