#include "pubqeld/services/nvo_public_function.h"

#include <QDir>
#include <unistd.h>

nvo_public_function gnv_pubfunc;

QString nvo_public_function::of_getcurrentdirectory() const
{
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return {};
    return QString::fromLocal8Bit(buf);
}
