#pragma once

#include "analysis/theory.h"
#include "model/engine.h"
#include "text/parameters.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace soliton {

// The window's default chain of count pendulums with the first held still
// (angular velocity 0) by the exact drive, built on an engine of precision.
inline ChainParams StillParams(std::int32_t count)
{
    ChainParams params = DefaultChainParams();
    params.Count = count;
    params.AngularVelocity = 0;
    return params;
}

inline std::unique_ptr<Engine> StillRow(const ChainParams& params, Precision precision = Precision::Double)
{
    std::unique_ptr<Engine> engine = MakeEngine(precision);
    engine->Init(params);
    engine->SetScheme(Scheme{Integrator::Classic, Drive::Exact});
    return engine;
}

struct Row {
    std::vector<long double> Angles;
    std::vector<long double> Velocities;
};

inline Row ReadAll(const Engine& engine)
{
    Row row;
    row.Angles.resize(static_cast<std::size_t>(engine.Count()));
    row.Velocities.resize(row.Angles.size());
    engine.ReadRow(row.Angles, row.Velocities);
    return row;
}

// The centre of the row's energy above hanging at rest, m: each pendulum
// weighted by its gravity and kinetic energy in units of m g l.
inline long double EnergyCentre(const Engine& engine)
{
    const ChainParams& params = engine.Params();
    const long double omega0 = CharacteristicFigures(params).NaturalFrequency;
    const Row row = ReadAll(engine);
    long double sum = 0, moment = 0;
    for (std::size_t j = 0; j < row.Angles.size(); ++j) {
        const long double w = row.Velocities[j] / omega0;
        const long double energy = (1 - std::cos(row.Angles[j])) + w * w / 2;
        sum += energy;
        moment += energy * static_cast<long double>(j) * params.Spacing;
    }
    return moment / sum;
}

} // namespace soliton
