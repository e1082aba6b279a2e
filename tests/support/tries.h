#pragma once
// How many times a repeated test tries: a number from the environment
// (TESSALY_CRASH_KILLS, TESSALY_FULLDISK_TRIES) where one is set, so that a
// longer run can be asked for without a rebuild; else the test's own number.

#include <QtGlobal>

inline int triesFromEnvironment(const char *variable, int otherwise)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(variable, &ok);
    return ok && n > 0 ? n : otherwise;
}
