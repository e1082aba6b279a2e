#pragma once
// Names each case of a test run once per award kind after its kind ("Kind4"),
// in gtest's list and in ctest's names alike. The parameter is the kind
// itself or a case whose `kind` it is.

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

struct KindName
{
    std::string operator()(const ::testing::TestParamInfo<int> &info) const { return name(info.param); }
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return name(info.param.kind);
    }

private:
    static std::string name(int kind) { return "Kind" + std::to_string(kind); }
};

} // namespace testsupport
