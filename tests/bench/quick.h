#pragma once
// The quick mode of the benchmarks: with TESSALY_BENCH_QUICK set (as the test
// command sets it) each runs one round at small sizes and skips the office
// suite, so that a benchmark which no longer runs fails the tests in seconds.
// Its figures mean nothing.

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace benchquick {

inline bool on()
{
    return qEnvironmentVariableIntValue("TESSALY_BENCH_QUICK") != 0;
}

// The number of rounds: one when quick, else the first argument or normal.
inline int runs(int argc, char **argv, int normal)
{
    if (on())
        return 1;
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : normal;
}

// A size: small when quick, else full.
inline int size(int full, int small)
{
    return on() ? small : full;
}

} // namespace benchquick
