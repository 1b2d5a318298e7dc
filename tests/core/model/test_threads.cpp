// Each step split across threads: the same results and the same faults as on
// one thread, for both engines.

#include "tests/core/model/engine_fixture.h"

#include "model/fpfault.h"
#include "model/splitchoice.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>

using namespace soliton;

namespace {

// Long enough for both engines to split every pass of a step in two.
constexpr std::int32_t LongRow = 20000;

class SplitStep : public EngineTest {
protected:
    // A fresh process's engine with a long row spread over all angles and
    // turning, friction on, in max-angle mode so that the drive ends in the
    // first step.
    void BuildLongRow()
    {
        Sol = Soliton{};
        K = {};
        FrontIndex = 0;
        engine.reset();
        engine = MakeEngine(GetParam());
        ChainParams p = DefaultParams();
        p.Count = LongRow;
        p.Mu = 0.1L;
        p.UseMaxAngle = true;
        p.MaxAngle = 0.00005L;
        Build(p);
        for (std::int32_t i = 1; i < LongRow; ++i)
            engine->SetPendulum(i, i * 2.39996L, 3 * std::sin(0.7L * i));
    }

    struct Outcome {
        RowState state;
        long double kinetic, potential, spring;
    };

    Outcome RunWith(int threads)
    {
        SetModelThreads(threads);
        BuildLongRow();
        // Enough steps for the automatic choice's trial to split some.
        for (int i = 0; i < 2 * SplitChoice::RunLength; ++i)
            engine->Step();
        engine->FindFront();
        return {RowState(*engine), engine->KineticEnergy(), engine->PotentialEnergy(), engine->SpringEnergy()};
    }
};

} // namespace

TEST_P(SplitStep, DefaultIsTheAutomaticChoiceOverEveryCore)
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_TRUE(ModelThreadsAutomatic());
    EXPECT_EQ(ModelThreads(), cores);
    EXPECT_EQ(EveryCore(), cores);
    SetModelThreads(3);
    EXPECT_FALSE(ModelThreadsAutomatic());
    EXPECT_EQ(ModelThreads(), 3);
    SetModelThreads(-2);
    EXPECT_TRUE(ModelThreadsAutomatic());
    EXPECT_EQ(ModelThreads(), cores);
}

TEST_P(SplitStep, ThreadCountNeverChangesAResult)
{
    const Outcome one = RunWith(1);
    EXPECT_FALSE(one.state.Driving);
    // 0: the automatic choice, whose trials mix split and unsplit calls.
    for (int threads : {0, 2, 3}) {
        const Outcome many = RunWith(threads);
        EXPECT_TRUE(many.state == one.state) << threads << " threads";
        EXPECT_EQ(many.kinetic, one.kinetic) << threads << " threads";
        EXPECT_EQ(many.potential, one.potential) << threads << " threads";
        EXPECT_EQ(many.spring, one.spring) << threads << " threads";
    }
}

// A fault raised in the far part of the row, which a helper thread steps, is
// reported by the step once, with the message one thread gives; the step
// changes nothing, and the next sound step reports nothing.
TEST_P(SplitStep, FaultOnAHelperThreadIsReportedOnceWithTheSameMessage)
{
    struct Case {
        const char* name;
        long double angle, velocity; // of pendulum 15000
        const char* message;
    };
    const long double largest = Largest(GetParam());
    const Case cases[] = {
        {"InfiniteAngle", std::numeric_limits<long double>::infinity(), 0, "Invalid floating point operation"},
        {"AngleOverflows", largest, largest, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> single;
        for (int threads : {1, 2}) {
            SetModelThreads(threads);
            BuildLongRow();
            engine->Step();
            const long double keptAngle = engine->Angle(15000);
            const long double keptVelocity = engine->AngularVelocity(15000);
            engine->SetPendulum(15000, c.angle, c.velocity);
            const RowState before(*engine);
            try {
                engine->Step();
                ADD_FAILURE() << "no fault with " << threads << " threads";
            } catch (const FloatingPointError& e) {
                EXPECT_STREQ(e.what(), c.message) << threads << " threads";
                if (!single)
                    single = e.what();
                EXPECT_EQ(*single, e.what());
            }
            EXPECT_TRUE(RowState(*engine) == before) << threads << " threads";
            engine->SetPendulum(15000, keptAngle, keptVelocity);
            EXPECT_NO_THROW(engine->Step()) << threads << " threads";
            EXPECT_NO_THROW(engine->FindFront()) << threads << " threads";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SplitStep, ::testing::Values(Precision::Extended, Precision::Double), EngineName);
