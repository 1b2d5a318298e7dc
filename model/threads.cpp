#include "threads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

constexpr int Faults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

std::atomic<int> threadsChosen{0}; // 0: every core

// The helper threads a split hands its parts to, and the one split they
// work on. Helpers block on a condition variable between splits rather than
// spin, so that a step never waits for a helper that spun away the time
// slice another process needed, as a busy machine would make it.
struct Pool {
    std::mutex splitting;           // one split at a time
    std::mutex mutex;               // guards what follows
    std::condition_variable wake;   // a new split is there
    std::condition_variable done;   // every helper of the split has finished
    std::uint64_t generation = 0;   // counts the splits handed out
    int helpers = 0;                // helper threads started; helper k runs part k
    void (*run)(void*, std::int32_t, std::int32_t) = nullptr;
    void* body = nullptr;
    std::int32_t n = 0;
    std::int32_t parts = 0;
    int remaining = 0;              // helpers of this split still working
    int raised = 0;                 // fault flags the helpers raised
};

// Never destroyed: detached helpers wait on it until the process ends.
Pool* pool = new Pool;

std::int32_t PartBegin(std::int32_t n, std::int32_t part, std::int32_t parts)
{
    return static_cast<std::int32_t>(std::int64_t{n} * part / parts);
}

void Helper(Pool* p, std::int32_t part)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(p->mutex);
    for (;;) {
        p->wake.wait(lock, [&] { return p->generation != seen; });
        seen = p->generation;
        if (part >= p->parts)
            continue;
        const auto run = p->run;
        void* const body = p->body;
        const std::int32_t n = p->n;
        const std::int32_t parts = p->parts;
        lock.unlock();
        // A helper's flags hold what its earlier work raised.
        std::feclearexcept(Faults);
        run(body, PartBegin(n, part, parts), PartBegin(n, part + 1, parts));
        const int raised = std::fetestexcept(Faults);
        lock.lock();
        p->raised |= raised;
        if (--p->remaining == 0)
            p->done.notify_one();
    }
}

// A child of fork has only the thread that forked: it starts with a pool of
// its own and no helpers.
void ForgetPoolInChild()
{
    pool = new Pool;
}

// Asked of the system once: a split of a short row must cost nothing.
int CoresAvailable()
{
    static const int cores = [] {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            return std::max(CPU_COUNT(&set), 1);
        return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
    }();
    return cores;
}


} // namespace

void SetModelThreads(int threads)
{
    threadsChosen = std::max(threads, 0);
}

int ModelThreads()
{
    const int chosen = threadsChosen;
    return chosen > 0 ? chosen : CoresAvailable();
}

void SplitRowsWith(std::int32_t n, std::int32_t minimum, void (*run)(void*, std::int32_t, std::int32_t), void* body)
{
    const std::int32_t least = std::max(minimum, 1);
    const std::int32_t parts = n < 2 * least ? 1 : std::clamp<std::int32_t>(n / least, 1, ModelThreads());
    if (parts == 1) {
        run(body, 0, n);
        return;
    }
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, ForgetPoolInChild) == 0;
    (void)forkHandled;

    Pool* const p = pool;
    std::lock_guard split(p->splitting);
    {
        std::lock_guard lock(p->mutex);
        while (p->helpers < parts - 1) {
            ++p->helpers;
            std::thread(Helper, p, p->helpers).detach();
        }
        p->run = run;
        p->body = body;
        p->n = n;
        p->parts = parts;
        p->remaining = parts - 1;
        p->raised = 0;
        ++p->generation;
    }
    p->wake.notify_all();

    // The calling thread takes the first part and keeps its own flags, which
    // the caller cleared or means to keep.
    run(body, 0, PartBegin(n, 1, parts));

    int raised = 0;
    {
        std::unique_lock lock(p->mutex);
        p->done.wait(lock, [&] { return p->remaining == 0; });
        raised = p->raised;
    }
    if (raised != 0)
        std::feraiseexcept(raised);
}
