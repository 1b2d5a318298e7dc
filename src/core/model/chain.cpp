#include "model/chain.h"

#include "model/fpfault.h"
#include "model/front.h"
#include "model/memory.h"
#include "model/rowinit.h"
#include "model/step.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <stdexcept>
#include <utility>

namespace soliton {

Soliton Sol;

namespace {

// A stage array at its new length: existing elements keep their values and
// new ones are zero. Arrays that must grow beyond their capacity are built
// aside, so that a failed allocation leaves every array as it was.
struct ResizedStages {
    Stages& stages;
    std::array<std::vector<long double>, 12> grown;

    std::vector<long double>& Array(int k)
    {
        Kr& stage = stages[k / 3];
        return k % 3 == 0 ? stage.Pos : k % 3 == 1 ? stage.Vel : stage.Acc;
    }

    ResizedStages(Stages& stages, std::size_t n) : stages(stages)
    {
        for (int k = 0; k < 12; ++k) {
            const std::vector<long double>& old = Array(k);
            if (old.capacity() >= n)
                continue;
            grown[k].reserve(n);
            grown[k].assign(old.begin(), old.end());
            grown[k].resize(n);
        }
    }

    // Cannot fail: the arrays that must grow were built aside, and the others
    // keep their storage.
    void Commit(std::size_t n)
    {
        for (int k = 0; k < 12; ++k) {
            std::vector<long double>& array = Array(k);
            if (grown[k].capacity() >= n)
                std::swap(array, grown[k]);
            else
                array.resize(n);
        }
    }
};

// A parameter's value for a message: up to 10 significant digits.
std::string Figure(long double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.10Lg", value);
    return text;
}

} // namespace

void CheckChainParams(const ChainParams& params)
{
    if (params.Inertia < 0)
        throw std::invalid_argument("The moment of inertia is " + Figure(params.Inertia) +
                                    " kg m^2: it cannot be negative, or the pendulums' kinetic energy would be");
}

void CheckSteppableParams(const ChainParams& params)
{
    CheckChainParams(params);
    if (params.Spacing == 0)
        throw std::invalid_argument("The spacing is 0 m: the bands' stiffness, prestression / spacing, would "
                                    "divide by zero");
    if (params.Inertia == 0)
        throw std::invalid_argument("The moment of inertia is 0 kg m^2: the angular accelerations would divide "
                                    "by zero");
    if (!(params.Dt > 0) || !std::isfinite(params.Dt))
        throw std::invalid_argument("The time step dt is " + Figure(params.Dt) +
                                    " s, not a finite time above zero: time would stand still or run backwards");
}

void InitChain(Soliton& sol, Stages& k, std::int32_t& front, const ChainParams& params)
{
    CheckPendulumCount(params.Count, ChainBytesPerPendulum);
    CheckChainParams(params);
    InitRow<long double>(sol, params, params, [&k](std::size_t n) {
        return [stages = ResizedStages(k, n), n]() mutable { stages.Commit(n); };
    });
    sol.Scale = params.Scale;
    front = 0;
}

void InitChain(const ChainParams& params)
{
    InitChain(Sol, K, FrontIndex, params);
}

} // namespace soliton
