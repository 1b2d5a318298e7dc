/*
 * Checks InitChain against the shared model state in Sol, K and FrontIndex. The default build
 * gives a resting row with only the first pendulum turning, and a resize keeps every existing
 * stage value and zero-fills only the new slots. Parameters are read once at the call. A refused
 * rebuild, whether for a bad count, an impossible size or a floating point fault, leaves the row,
 * the stages and the front exactly as they were.
 */
#include "tests/core/model/chain_fixture.h"

#include "model/fpfault.h"

#include <cstdint>
#include <stdexcept>

using namespace soliton;

using InitChainTest = FreshModel;

TEST_F(InitChainTest, BuildsTheDefaultRowAtRestButForTheDrivenFirstPendulum)
{
    // A nonzero front makes the later check that InitChain resets it to 0 meaningful.
    FrontIndex = 7;
    InitChain(DefaultParams());

    EXPECT_EQ(Sol.N, 22);
    // The spring constant is the default Prestression over Spacing, 3.7 / 0.047, compared exactly.
    EXPECT_EQ(Sol.SpringK, 3.7L / 0.047L);
    EXPECT_EQ(Sol.G, 9.81L);
    EXPECT_EQ(Sol.Time, 0);
    EXPECT_TRUE(Sol.Driving);
    EXPECT_FALSE(Sol.UseMaxAngle);
    EXPECT_EQ(FrontIndex, 0);
    ASSERT_EQ(Sol.Phi.size(), 22u);
    ASSERT_EQ(Sol.Omega.size(), 22u);
    // Only the driven first pendulum starts turning, at 1; every other velocity is zero.
    EXPECT_EQ(Sol.Omega[0], 1);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(Sol.Phi[i], 0) << i;
        if (i > 0) {
            EXPECT_EQ(Sol.Omega[i], 0) << i;
        }
    }
    for (const Kr& k : K) {
        EXPECT_EQ(k.Pos.size(), 22u);
        EXPECT_EQ(k.Vel.size(), 22u);
        EXPECT_EQ(k.Acc.size(), 22u);
    }
}

TEST_F(InitChainTest, KeepsStageValuesAndZeroFillsOnlyNewElements)
{
    InitChain(DefaultParams());
    // Every stage array is marked with 1.5 and then stepped, so the checks after the resize can
    // tell kept values from zeroed ones.
    for (Kr& k : K)
        for (auto* a : {&k.Pos, &k.Vel, &k.Acc})
            for (long double& x : *a)
                x = 1.5L;
    for (int i = 0; i < 30; ++i)
        StepRK();

    ChainParams larger = DefaultParams();
    larger.Count = 25;
    // Stepping rewrites stage 1's velocity, so this value differs from 1.5 and must survive the
    // resize unchanged.
    const long double keptVel0 = K[1].Vel[0];
    InitChain(larger);

    EXPECT_EQ(K[1].Vel[0], keptVel0);
    EXPECT_EQ(K[2].Vel[0], 1.5L) << "a driven step never writes the first stage velocities";
    for (const Kr& k : K)
        for (const auto* a : {&k.Pos, &k.Vel, &k.Acc})
            for (int i = 22; i < 25; ++i)
                EXPECT_EQ((*a)[i], 0) << i;
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(Sol.Phi[i], 0);
        EXPECT_EQ(Sol.Omega[i], i == 0 ? 1 : 0);
    }
}

TEST_F(InitChainTest, CopiesTheModeOnlyWhenItRuns)
{
    ChainParams p = DefaultParams();
    p.UseMaxAngle = true;
    InitChain(p);
    // Changing p after the call must not reach Sol, which shows the mode was taken when InitChain
    // ran.
    p.UseMaxAngle = false;
    EXPECT_TRUE(Sol.UseMaxAngle);
}

// One refused case; message is only the leading text expected from what().
struct RefusedParams {
    const char* name;
    std::int32_t count;
    long double spacing;
    long double prestression;
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RefusedParams& c, std::ostream* os)
{
    *os << c.name;
}

class InitChainRefusal : public FreshModel, public ::testing::WithParamInterface<RefusedParams> {};

// A refused rebuild must leave the previous chain, its stage values and the
// front exactly as they were, whatever stage of the checks it fails at.
TEST_P(InitChainRefusal, ChangesNothing)
{
    ChainParams first = DefaultParams();
    first.Mu = 0.1L;
    InitChain(first);
    // 70,000 steps with friction move the row, the time and the stages well away from a fresh
    // build before the bad call.
    for (int i = 0; i < 70000; i += 1000)
        for (int j = 0; j < 1000; ++j)
            StepRK();
    FindFront();
    const Soliton before = Sol;
    const std::array<Kr, 4> stagesBefore = K;
    const std::int32_t frontBefore = FrontIndex;

    ChainParams bad = DefaultParams();
    bad.Count = GetParam().count;
    bad.Spacing = GetParam().spacing;
    bad.Prestression = GetParam().prestression;
    try {
        InitChain(bad);
        FAIL() << "accepted";
    } catch (const std::exception& e) {
        // rfind with position 0 matches only at the start, so what() must begin with message;
        // CountBeyondMemory gives just a prefix.
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().message, 0), 0u) << e.what();
    }

    EXPECT_EQ(Sol.N, before.N);
    EXPECT_EQ(Sol.Phi, before.Phi);
    EXPECT_EQ(Sol.Omega, before.Omega);
    EXPECT_EQ(Sol.SpringK, before.SpringK);
    EXPECT_EQ(Sol.Mu, before.Mu);
    EXPECT_EQ(Sol.Time, before.Time);
    EXPECT_EQ(Sol.Driving, before.Driving);
    EXPECT_EQ(FrontIndex, frontBefore);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(K[s].Pos, stagesBefore[s].Pos);
        EXPECT_EQ(K[s].Vel, stagesBefore[s].Vel);
        EXPECT_EQ(K[s].Acc, stagesBefore[s].Acc);
    }
}

// Zero spacing gives 3.7 / 0, a division by zero; with zero prestression it gives 0 / 0, an
// invalid operation.
INSTANTIATE_TEST_SUITE_P(
    BadParameters, InitChainRefusal,
    ::testing::Values(RefusedParams{"CountOne", 1, 0.047L, 3.7L, "The number of pendulums must be at least 2, not 1"},
                      RefusedParams{"CountZero", 0, 0.047L, 3.7L, "The number of pendulums must be at least 2, not 0"},
                      RefusedParams{"CountNegative", -5, 0.047L, 3.7L, "The number of pendulums must be at least 2, not -5"},
                      RefusedParams{"CountBeyondMemory", 2147483647, 0.047L, 3.7L, "A chain of 2147483647 pendulums needs"},
                      RefusedParams{"ZeroSpacing", 22, 0, 3.7L, "Floating point division by zero"},
                      RefusedParams{"ZeroSpacingAndPrestression", 22, 0, 0, "Invalid floating point operation"}),
    [](const auto& info) { return std::string(info.param.name); });
