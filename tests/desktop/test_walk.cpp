// A short seeded walk of each award kind in the desktop suite: random user
// actions, and after each what must hold (see walk.h). Longer walks, with a
// seed and a length of their own, run with the desktop_walk program.

#include "walk.h"

namespace {

class DesktopWalkKinds : public DesktopWalk, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        DesktopWalk::SetUp();
    }
};

TEST_P(DesktopWalkKinds, KeysStayWhereTheUserSeesThem)
{
    WalkPlan plan;
    plan.kind = kind();
    plan.seed = 20240 + std::uint32_t(kind());
    plan.length = 60;
    plan.log = env->root() + QStringLiteral("/walk.log");
    walk(plan);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesktopWalkKinds, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int> &info) { return "Kind" + std::to_string(info.param); });

} // namespace
