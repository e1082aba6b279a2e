#pragma once
// Whole files to and from blobs (the zipped project document on its way into
// and out of the transfer database).

#include <QByteArray>
#include <QString>

// Reads the whole file into data. The number of bytes read (0 for an empty
// file), or -1 when the file cannot be opened or read; data is then empty.
qint64 uf_readblobfile(const QString &as_file, QByteArray &data);

// Writes data as the whole new contents of the file, atomically: true when
// the file holds exactly data; on false a file that existed is unchanged. A
// file without write permission is not replaced.
bool uf_writebolbfile(const QString &as_file, const QByteArray &data);
