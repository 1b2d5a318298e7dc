#include "chain.h"

#include "fpfault.h"
#include "front.h"
#include "memory.h"
#include "step.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

Soliton Sol;

namespace {

// Phi, Omega and the twelve stage arrays.
constexpr std::uint64_t ArraysPerPendulum = 14;

std::string Megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

void CheckCount(std::int32_t count)
{
    if (count < 2)
        throw std::invalid_argument("The number of pendulums must be at least 2, not " + std::to_string(count));

    // The arrays are written in full when they are sized, so a chain larger
    // than the memory at hand would not fail cleanly: the system would swap or
    // kill the process. Half of what is available leaves room for the copies
    // made while resizing and for everything else.
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * ArraysPerPendulum * sizeof(long double);
    const std::uint64_t available = AvailableMemoryBytes();
    if (needed > available / 2)
        throw std::length_error("A chain of " + std::to_string(count) + " pendulums needs " + Megabytes(needed) +
                                " of memory; only " + Megabytes(available) + " is available");
}

// A stage array at its new length: existing elements keep their values and
// new ones are zero. Arrays that must grow beyond their capacity are built
// aside, so that a failed allocation leaves every array as it was.
struct ResizedStages {
    std::array<std::vector<long double>, 12> grown;

    static std::vector<long double>& Array(int k)
    {
        Kr& stage = K[k / 3];
        return k % 3 == 0 ? stage.Pos : k % 3 == 1 ? stage.Vel : stage.Acc;
    }

    explicit ResizedStages(std::size_t n)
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

} // namespace

void InitChain(const ChainParams& params)
{
    CheckCount(params.Count);

    ClearFloatingPointFaults();
    const long double springK = params.Prestression / params.Spacing;
    CheckFloatingPointFaultsAfter(springK);

    const std::size_t n = static_cast<std::size_t>(params.Count);
    std::vector<long double> phi(n, 0.0L);
    std::vector<long double> omega(n, 0.0L);
    omega[0] = params.AngularVelocity;
    ResizedStages stages(n);

    // Nothing below can fail.
    stages.Commit(n);
    Sol.N = params.Count;
    Sol.ArmLength = params.ArmLength;
    Sol.Inertia = params.Inertia;
    Sol.SpringK = springK;
    Sol.Spacing = params.Spacing;
    Sol.Mass = params.Mass;
    Sol.CMPos = params.CMPos;
    Sol.Scale = params.Scale;
    Sol.Dt = params.Dt;
    Sol.MaxAngle = params.MaxAngle;
    Sol.UseMaxAngle = params.UseMaxAngle;
    Sol.Time = 0;
    Sol.G = 9.81L;
    Sol.InnerRadius = params.InnerRadius;
    Sol.Mu = params.Mu;
    Sol.Phi.swap(phi);
    Sol.Omega.swap(omega);
    Sol.Driving = true;
    FrontIndex = 0;
}
