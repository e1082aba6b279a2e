#pragma once
// The INI files of the registry stand-in and the settings, read and written by
// the program itself in the layout QSettings uses (sections, "%XX"-escaped
// key names, quoted and escaped values, UTF-8), so files written before stay
// readable and either side reads the other's files.
//
// QSettings is not used for writing: after a failed write() it renamed a short
// temporary file over the good one, and its per-process cache kept values
// that never reached the disk. Here every change is a read of the whole file,
// the change, and a whole-file write that either replaces the file or leaves
// it as it was.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace inifile {

// Full key ("SECTION/SUB/NAME", "/"-separated, as QSettings names keys) ->
// string value.
using Values = QMap<QString, QString>;

// A key in its usual form: no empty segments, no leading or trailing '/'.
QString normalizedKey(const QString &key);

Values parse(const QByteArray &text);
QByteArray serialize(const Values &values);

// Reads the file; a missing file reads as empty. False when the file exists
// and cannot be read (a caller must then not write it, or it loses the rest).
bool read(const QString &path, Values &values);
// Writes the whole file (see osfiles::writeWholeFile). False, with the reason
// in error, when it could not; the old file then stays as it was.
bool write(const QString &path, const Values &values, QString *error = nullptr, unsigned mode = 0);

} // namespace inifile
