#pragma once
// Paths. The system builds paths as a folder followed by a tail such as
// "\DAT\" or "\FRM\BK2.ORG"; here a tail becomes a native path below the
// folder. Names keep their case; a full path is an absolute path.

#include <QString>

namespace paths {

// "\DAT\VNWRK1.DB" -> "/DAT/VNWRK1.DB"; doubled separators are folded.
QString native(const QString &path);
// folder + tail with exactly one separator between them.
QString join(const QString &folder, const QString &tail);
bool isFullPath(const QString &path);

}
