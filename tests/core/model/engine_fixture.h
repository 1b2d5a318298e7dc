#pragma once

#include "tests/core/model/chain_fixture.h"
#include "tests/support/rowstate.h"
#include "model/engine.h"
#include "model/threads.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace soliton {

// A test run against each engine in turn: GetParam() is its precision. The
// process's extended chain is as fresh as at program start, and the thread
// count its default, the automatic choice.
class EngineTest : public FreshModel, public ::testing::WithParamInterface<Precision> {
protected:
    void SetUp() override
    {
        FreshModel::SetUp();
        SetModelThreads(0);
        engine = MakeEngine(GetParam());
    }

    void TearDown() override { SetModelThreads(0); }

    // The engine's row built from params.
    void Build(const ChainParams& p = DefaultParams()) { engine->Init(p); }

    // Steps until the drive ends; false if it did not within limit steps.
    bool StepUntilReleased(int limit = 100000)
    {
        for (int i = 0; i < limit && engine->Driving(); ++i)
            engine->Step();
        return !engine->Driving();
    }

    long double TotalEnergy() const
    {
        return engine->KineticEnergy() + engine->PotentialEnergy() + engine->SpringEnergy();
    }

    std::unique_ptr<Engine> engine;
};

// The largest finite value of an engine's arithmetic, and powers of it, so
// that a case overflows in either engine alike.
inline long double Largest(Precision precision)
{
    return precision == Precision::Double ? static_cast<long double>(DBL_MAX) : LDBL_MAX;
}
inline long double Power(Precision precision, double fraction)
{
    const int digits = precision == Precision::Double ? DBL_MAX_10_EXP : LDBL_MAX_10_EXP;
    return std::pow(10.0L, static_cast<long double>(fraction * digits));
}

// Names a test instance after its engine.
inline std::string EngineName(const ::testing::TestParamInfo<Precision>& info)
{
    return PrecisionName(info.param);
}

} // namespace soliton
