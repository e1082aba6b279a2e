#pragma once
// The databases that the build seeded (build/installation/zorvan), and copies
// of them in a test's installation folder.

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace seeded {

inline QString workDatabase(int kind)
{
    return QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/DAT/VNWRK%1.DB").arg(kind);
}

inline QString transferDatabase()
{
    return QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/FRM/DB.ORG");
}

// Copies a seeded database to target (writable); false when it is missing.
inline bool copyTo(const QString &source, const QString &target)
{
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        ADD_FAILURE() << "missing seeded database " << source.toStdString() << " (build target seed_databases)";
        return false;
    }
    return QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace seeded
