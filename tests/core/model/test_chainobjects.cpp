// Chains are objects: each engine holds its row, its stage arrays and its
// front, so any number of them live at once, on any threads, and a new one
// starts as the program does at start, whatever chains came before it.

#include "tests/core/model/chain_fixture.h"
#include "tests/support/rowstate.h"
#include "model/engine.h"
#include "model/threads.h"

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace soliton;

namespace {

// A row with axle friction whose drive ends early, so that the released
// steps write the first pendulum's stage velocities, which a driven step
// carries into its friction term.
ChainParams WithFriction(std::int32_t count = 22)
{
    ChainParams p = DefaultParams();
    p.Count = count;
    p.Mu = 0.05L;
    p.AngularVelocity = 40;
    return p;
}

// Everything of a row to compare bit for bit, the carried stage velocities
// included.
struct Snapshot {
    RowState row;
    std::vector<unsigned char> carried;

    explicit Snapshot(const Engine& engine) : row(engine), carried(3 * 10)
    {
        const EngineState state = engine.SaveState();
        for (std::size_t s = 0; s < 3; ++s)
            std::memcpy(&carried[10 * s], &state.CarriedStageVelocities[s], 10);
    }

    bool operator==(const Snapshot&) const = default;
};

void StepFor(Engine& engine, int steps)
{
    for (int i = 0; i < steps; ++i) {
        engine.Step();
        if (i % 50 == 0)
            engine.FindFront();
    }
}

// A run of steps on a new engine of precision, built from p.
Snapshot RunAlone(Precision precision, const ChainParams& p, int steps)
{
    const std::unique_ptr<Engine> engine = MakeEngine(precision);
    engine->Init(p);
    StepFor(*engine, steps);
    return Snapshot(*engine);
}

constexpr int Steps = 3000;

class ChainObjects : public FreshModel {
protected:
    void TearDown() override { SetModelThreads(0); }
};

} // namespace

// Two extended chains (and a double one beside them) alive at once, stepped
// in turn, each equal to the same chain stepped alone.
TEST_F(ChainObjects, ChainsAliveAtOnceEqualEachStepsAlone)
{
    const ChainParams first = WithFriction();
    ChainParams second = WithFriction(31);
    second.Mu = 0.02L;
    const std::unique_ptr<Engine> a = MakeEngine(Precision::Extended);
    const std::unique_ptr<Engine> b = MakeEngine(Precision::Extended);
    const std::unique_ptr<Engine> d = MakeEngine(Precision::Double);
    a->Init(first);
    b->Init(second);
    d->Init(first);
    for (int i = 0; i < Steps; ++i) {
        a->Step();
        b->Step();
        d->Step();
        if (i % 50 == 0) {
            a->FindFront();
            b->FindFront();
            d->FindFront();
        }
    }
    EXPECT_TRUE(Snapshot(*a) == RunAlone(Precision::Extended, first, Steps));
    EXPECT_TRUE(Snapshot(*b) == RunAlone(Precision::Extended, second, Steps));
    EXPECT_TRUE(Snapshot(*d) == RunAlone(Precision::Double, first, Steps));
}

// A chain built after another one ran with friction and was deleted starts
// from zero stage values, as the first chain of the process does: it gives
// the first chain's row, not one shaped by the stage values the deleted chain
// left. Within one chain they persist across resets, so a second run on the
// same chain goes on from the first one's stage values, as a repeated run
// always has.
TEST_F(ChainObjects, ANewChainStartsFromZeroStagesAndAResetKeepsThem)
{
    const ChainParams p = WithFriction();
    const std::unique_ptr<Engine> first = MakeEngine(Precision::Extended);
    first->Init(p);
    StepFor(*first, Steps);
    const Snapshot firstRun(*first);
    first->Init(p);
    StepFor(*first, Steps);
    const Snapshot secondRun(*first);

    // The second run on one chain is what the plain step gives on one row
    // and one set of stages built twice.
    Soliton sol;
    Stages k;
    std::int32_t front = 0;
    for (int run = 0; run < 2; ++run) {
        InitChain(sol, k, front, p);
        for (int i = 0; i < Steps; ++i) {
            StepRK(sol, k);
            if (i % 50 == 0)
                FindFront(sol, front);
        }
    }
    for (std::size_t i = 0; i < sol.Phi.size(); ++i) {
        ASSERT_EQ(sol.Phi[i], secondRun.row.Angles[i]) << i;
        ASSERT_EQ(sol.Omega[i], secondRun.row.Velocities[i]) << i;
    }
    EXPECT_EQ(front, secondRun.row.Front);
    EXPECT_FALSE(secondRun.row == firstRun.row) << "the carried stage values made no difference";

    const Snapshot afterDeleted = RunAlone(Precision::Extended, p, Steps);
    EXPECT_TRUE(afterDeleted == firstRun);
}

// Chains stepped on two threads at once, rows long enough that their steps
// split over the model's threads, each equal to the same chain stepped
// alone, one after the other.
TEST_F(ChainObjects, ChainsSteppedOnThreadsAtOnceEqualThemSteppedInTurn)
{
    SetModelThreads(2);
    constexpr int ThreadSteps = 150;
    const ChainParams p[] = {WithFriction(9000), WithFriction(5000)};
    const Precision precisions[] = {Precision::Extended, Precision::Double};
    for (const Precision precision : precisions) {
        SCOPED_TRACE(PrecisionName(precision));
        std::unique_ptr<Engine> engines[2] = {MakeEngine(precision), MakeEngine(precision)};
        std::string errors[2];
        std::thread threads[2];
        for (int t = 0; t < 2; ++t)
            threads[t] = std::thread([&, t] {
                try {
                    engines[t]->Init(p[t]);
                    StepFor(*engines[t], ThreadSteps);
                } catch (const std::exception& e) {
                    errors[t] = e.what();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(errors[t], "");
            EXPECT_TRUE(Snapshot(*engines[t]) == RunAlone(precision, p[t], ThreadSteps)) << t;
        }
    }
}
