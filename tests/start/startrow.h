#pragma once

#include "model/engine.h"
#include "text/parameters.h"

#include <cstdint>
#include <memory>
#include <vector>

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
