#include "bench/start_states.h"

#include "model/front.h"
#include "text/parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace soliton {

namespace {

// The parameters the window starts with, for a row of n pendulums.
ChainParams WindowDefaults(std::int32_t n)
{
    ChainParams p = DefaultChainParams();
    p.Count = n;
    return p;
}

// The model as at program start, so that no state depends on the ones built
// before it through the stage values a reset keeps.
void ForgetEverything()
{
    Sol = Soliton{};
    K = {};
    FrontIndex = 0;
}

ModelSnapshot GeneralAngles(std::int32_t n)
{
    ForgetEverything();
    InitChain(WindowDefaults(n));
    Sol.Driving = false;
    for (std::int32_t i = 0; i < n; ++i) {
        Sol.Phi[i] = std::fmod(i * 2.39996L, TwoPi);
        Sol.Omega[i] = 3 * std::sin(i * 0.7L);
    }
    // One step, so that the stage arrays hold what a running chain leaves there.
    StepRK();
    return ModelSnapshot::Capture();
}

// The drive of a long row is run on a shorter one that grows ahead of the
// disturbance. One step carries a change at most four pendulums further (one
// per stage), so while the last pendulums of the short row rest at exactly
// +0, its last pendulum, whose equation differs, sees nothing but zeros and
// every angle, velocity and stage value comes out as in the full row; the
// stage accelerations may differ there in the sign of a zero, and every step
// writes those before it reads them. The long rows thus skip minutes of work
// on pendulums that are still at rest.
constexpr std::int32_t RestingTail = 8;
constexpr std::int32_t Growth = 256;

bool TailAtRest()
{
    for (std::int32_t i = Sol.N - RestingTail; i < Sol.N; ++i)
        if (Sol.Phi[i] != 0 || Sol.Omega[i] != 0)
            return false;
    return true;
}

// Appends pendulums at rest, as InitChain makes them.
void Lengthen(std::int32_t n)
{
    Sol.Phi.resize(n, 0.0L);
    Sol.Omega.resize(n, 0.0L);
    for (Kr& stage : K) {
        stage.Pos.resize(n, 0.0L);
        stage.Vel.resize(n, 0.0L);
        stage.Acc.resize(n, 0.0L);
    }
    Sol.N = n;
}

ModelSnapshot AfterDrive(std::int32_t n)
{
    if (n > Growth)
        std::fprintf(stderr, "Running the drive of the default chain of %d pendulums to its end...\n", n);
    ForgetEverything();
    std::int32_t length = std::min(n, Growth);
    InitChain(WindowDefaults(length));
    while (Sol.Driving) {
        if (length < n && !TailAtRest()) {
            length = std::min(n, length + Growth);
            Lengthen(length);
        }
        StepRK();
    }
    Lengthen(n);
    return ModelSnapshot::Capture();
}

} // namespace

const char* StateName(BenchStart state)
{
    return state == BenchStart::GeneralAngles ? "general_angles" : "after_drive";
}

ModelSnapshot ModelSnapshot::Capture()
{
    return {Sol, K, FrontIndex};
}

void ModelSnapshot::Restore() const
{
    Sol = sol;
    K = k;
    FrontIndex = frontIndex;
}

const ModelSnapshot& StartOf(BenchStart state, std::int32_t n)
{
    static std::map<std::pair<BenchStart, std::int32_t>, ModelSnapshot> built;
    const auto key = std::make_pair(state, n);
    auto found = built.find(key);
    if (found == built.end())
        found = built.emplace(key, state == BenchStart::GeneralAngles ? GeneralAngles(n) : AfterDrive(n)).first;
    return found->second;
}

} // namespace soliton
