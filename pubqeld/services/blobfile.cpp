#include "pubqeld/services/blobfile.h"

#include "platform/core/paths.h"
#include "platform/os/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The pieces the data travels in.
constexpr qint64 Piece = 32765;
}

qint64 uf_readblobfile(const QString &as_file, QByteArray &data)
{
    data.clear();
    const QString path = paths::native(as_file);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return -1;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Read to the end rather than to the length taken before: a file that
    // shrinks or grows meanwhile gives what was really there.
    QByteArray collected;
    for (;;) {
        const QByteArray piece = f.read(Piece);
        if (piece.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                return -1;
            break;
        }
        collected += piece;
    }
    data = collected;
    return data.size();
}

bool uf_writebolbfile(const QString &as_file, const QByteArray &data)
{
    const QString path = paths::native(as_file);
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    if (fi.exists() && (!fi.isFile() || (osfiles::attributes(path) & osfiles::ReadOnly)))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // QSaveFile does not notice a short write (a full disk) by itself and
    // would commit a truncated file: every count is checked here.
    for (qint64 at = 0; at < data.size(); at += Piece) {
        const qint64 n = qMin(Piece, data.size() - at);
        if (f.write(data.constData() + at, n) != n) {
            f.cancelWriting();
            return false;
        }
    }
    return f.commit();
}
