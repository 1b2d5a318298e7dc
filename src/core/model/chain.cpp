#include "model/chain.h"

#include "model/fpfault.h"
#include "model/front.h"
#include "model/memory.h"
#include "model/rowinit.h"
#include "model/step.h"

#include <array>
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

} // namespace

void InitChain(Soliton& sol, Stages& k, std::int32_t& front, const ChainParams& params)
{
    CheckPendulumCount(params.Count, ChainBytesPerPendulum);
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
