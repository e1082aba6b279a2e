// Longer walks than the desktop suite's, by hand (not run by ctest):
//   desktop_walk [--kind K] [--seed N] [--length M] [--log FILE]
// A kind of 0 (the default) walks each kind 1 to 6 in turn with the same
// seed. The seed and the step of a failure are printed: the same command
// with them replays it. Each step is also written to the log (default
// ./walk-<kind>-<seed>.log).

#include "walk.h"

#include "platform/core/application.h"

#include <QLocale>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

int g_kind = 0;
std::uint32_t g_seed = 0;
int g_length = 2000;
QString g_log;

class LongWalk : public DesktopWalk, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        DesktopWalk::SetUp();
    }
};

TEST_P(LongWalk, Walk)
{
    if (g_kind != 0 && g_kind != kind())
        GTEST_SKIP() << "another kind asked for";
    WalkPlan plan;
    plan.kind = kind();
    plan.seed = g_seed;
    plan.length = g_length;
    plan.log = !g_log.isEmpty() ? g_log + QStringLiteral(".%1").arg(kind())
                                : QStringLiteral("walk-%1-%2.log").arg(kind()).arg(g_seed);
    // The log is kept beside the command, not in the test's folder.
    if (!plan.log.startsWith(QLatin1Char('/')))
        plan.log = QString::fromLocal8Bit(qgetenv("PWD")) + QLatin1Char('/') + plan.log;
    walk(plan);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LongWalk, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int> &info) { return "Kind" + std::to_string(info.param); });

} // namespace

int main(int argc, char **argv)
{
    g_seed = std::random_device{}();
    // Our own options are taken out before gtest reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : "0"; };
        if (!std::strcmp(argv[i], "--kind"))
            g_kind = std::atoi(value());
        else if (!std::strcmp(argv[i], "--seed"))
            g_seed = std::uint32_t(std::strtoul(value(), nullptr, 10));
        else if (!std::strcmp(argv[i], "--length"))
            g_length = std::atoi(value());
        else if (!std::strcmp(argv[i], "--log"))
            g_log = QString::fromLocal8Bit(value());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return RUN_ALL_TESTS();
}
