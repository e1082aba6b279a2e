#pragma once
// The file and system service. One instance lives for the whole run in the
// global gnv_pubfunc.

#include <QString>

class nvo_public_function
{
public:
    // The process's current directory; null when it cannot be read.
    QString of_getcurrentdirectory() const;
};

extern nvo_public_function gnv_pubfunc;
