#include "threads.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfenv>

namespace {

constexpr int Faults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

std::atomic<int> threadsChosen{0}; // 0: every core

} // namespace

void SetModelThreads(int threads)
{
    threadsChosen = std::max(threads, 0);
}

int ModelThreads()
{
    const int chosen = threadsChosen;
    return chosen > 0 ? chosen : std::max(omp_get_num_procs(), 1);
}

void SplitRowsWith(std::int32_t n, std::int32_t minimum, void (*run)(void*, std::int32_t, std::int32_t), void* body)
{
    const std::int32_t parts = std::clamp<std::int32_t>(n / std::max(minimum, 1), 1, ModelThreads());
    if (parts == 1) {
        run(body, 0, n);
        return;
    }
    int raised = 0;
#pragma omp parallel num_threads(parts) reduction(| : raised)
    {
        // A team may come out smaller than asked; the split follows the team
        // actually formed, and every element is still formed from its index
        // alone.
        const std::int32_t part = omp_get_thread_num();
        const std::int32_t count = omp_get_num_threads();
        const std::int32_t begin = static_cast<std::int32_t>(std::int64_t{n} * part / count);
        const std::int32_t end = static_cast<std::int32_t>(std::int64_t{n} * (part + 1) / count);
        // A helper thread's flags hold what its earlier work raised; the
        // calling thread keeps its own, which the caller cleared or means to
        // keep.
        if (part != 0)
            std::feclearexcept(Faults);
        run(body, begin, end);
        if (part != 0)
            raised |= std::fetestexcept(Faults);
    }
    if (raised != 0)
        std::feraiseexcept(raised);
}
