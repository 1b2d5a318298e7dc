// An engine's whole state, saved and put back: the row steps on exactly as
// it would have, whatever the engine did in between; a state refused
// changes nothing.

#include "tests/core/model/engine_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace soliton;

namespace {

using EngineStateTest = EngineTest;

// A row whose hidden stage values matter: friction on, and the first
// pendulum driven again after a release, so that the stage velocities a
// held drive carries are those of the last released step.
ChainParams FrictionParams()
{
    ChainParams p = DefaultParams();
    p.Mu = 0.05L;
    p.AngularVelocity = 20;
    return p;
}

// Another row stepped past its release, which leaves stage values of its own.
void Scribble(Engine& engine)
{
    ChainParams other = FrictionParams();
    other.Count = 30;
    other.AngularVelocity = 40;
    engine.SetScheme(Scheme{});
    engine.Init(other);
    for (int i = 0; i < 5000 && engine.Driving(); ++i)
        engine.Step();
    for (int i = 0; i < 50; ++i)
        engine.Step();
}

} // namespace

// Saved, then continued in one go, against the state put back after other
// rows were stepped and then continued: the same state bit for bit.
TEST_P(EngineStateTest, ContinuesExactlyAfterPuttingBack)
{
    struct Case {
        const char* name;
        Scheme method;
        ChainParams params;
        bool release;    // step until the drive ends
        bool driveAgain; // then drive again, and save while driven
        int before;      // steps before the save (after any drive again)
        int after;       // steps after it
    };
    ChainParams maxAngle = FrictionParams();
    maxAngle.UseMaxAngle = true;
    maxAngle.MaxAngle = 2;
    ChainParams frictionless = FrictionParams();
    frictionless.Mu = 0;
    const Case cases[] = {
        {"classic held, driven again, with friction", Scheme{}, FrictionParams(), true, true, 300, 900},
        {"classic held, released, with friction", Scheme{}, FrictionParams(), true, false, 300, 600},
        {"rkn4 exact, driven again, with friction", {Integrator::Rkn4, Drive::Exact}, FrictionParams(), true, true,
         300, 900},
        {"symplectic exact, driven again", {Integrator::Symplectic, Drive::Exact}, frictionless, true, true, 301, 900},
        {"classic held, max-angle mode, with friction", Scheme{}, maxAngle, false, false, 100, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->SetScheme(Scheme{});
        engine->Init(c.params);
        engine->SetScheme(c.method);
        if (c.release) {
            ASSERT_TRUE(StepUntilReleased(20000));
            engine->Step();
        }
        if (c.driveAgain)
            engine->DriveAgain();
        for (int i = 0; i < c.before; ++i)
            engine->Step();
        engine->FindFront();
        ASSERT_EQ(engine->Driving(), c.driveAgain || !c.release);
        const EngineState saved = engine->SaveState();
        for (int i = 0; i < c.after; ++i)
            engine->Step();
        const EngineState onward = engine->SaveState();

        Scribble(*engine);
        engine->RestoreState(saved);
        EXPECT_EQ(engine->SaveState(), saved);
        for (int i = 0; i < c.after; ++i)
            engine->Step();
        EXPECT_EQ(engine->SaveState(), onward);
        EXPECT_NE(onward.Angles, saved.Angles);
    }
}

// Each state an engine cannot take is refused, and the row stays as it was.
TEST_P(EngineStateTest, RefusesABadStateAndChangesNothing)
{
    const Precision other = GetParam() == Precision::Double ? Precision::Extended : Precision::Double;
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(EngineState&)> spoil;
        bool doubleOnly;
    };
    const Case cases[] = {
        {"the other precision", [&](EngineState& s) { s.Precision = other; }, false},
        {"a row of one", [](EngineState& s) { s.Params.Count = 1; s.Angles.resize(1); s.Velocities.resize(1); }, false},
        {"angles fewer than the count", [](EngineState& s) { s.Angles.pop_back(); }, false},
        {"velocities more than the count", [](EngineState& s) { s.Velocities.push_back(0); }, false},
        {"a front beyond the row", [](EngineState& s) { s.Front = s.Params.Count; }, false},
        {"a negative front", [](EngineState& s) { s.Front = -1; }, false},
        {"a NaN angle", [&](EngineState& s) { s.Angles[3] = nan; }, false},
        {"an infinite time", [](EngineState& s) { s.Time = std::numeric_limits<long double>::infinity(); }, false},
        {"a NaN carried stage velocity", [&](EngineState& s) { s.CarriedStageVelocities[2] = nan; }, false},
        {"symplectic with friction",
         [](EngineState& s) {
             s.Method = {Integrator::Symplectic, Drive::Exact};
             s.Params.Mu = 0.1L;
         },
         false},
        {"an angle that is no double", [](EngineState& s) { s.Angles[2] = 0.1L; }, true},
        {"a drive clock that is no double", [](EngineState& s) { s.DriveStartTime = 0.1L; }, true},
    };
    Build(FrictionParams());
    for (int i = 0; i < 200; ++i)
        engine->Step();
    const EngineState before = engine->SaveState();
    for (const Case& c : cases) {
        if (c.doubleOnly && GetParam() != Precision::Double)
            continue;
        SCOPED_TRACE(c.name);
        EngineState bad = before;
        bad.Params.Count = 40;
        bad.Angles.assign(40, 0.5L);
        bad.Velocities.assign(40, 0.25L);
        c.spoil(bad);
        EXPECT_THROW(engine->RestoreState(bad), std::invalid_argument);
        EXPECT_EQ(engine->SaveState(), before);
    }
}

TEST_P(EngineStateTest, NothingToSaveWithoutARow)
{
    EXPECT_THROW(engine->SaveState(), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineStateTest, ::testing::Values(Precision::Extended, Precision::Double),
                         EngineName);
