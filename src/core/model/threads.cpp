#include "model/threads.h"

#include "model/splitchoice.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cfenv>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace soliton {

namespace {

constexpr int Faults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

std::atomic<int> threadsChosen{0}; // 0: every core

// The helper threads a split hands its parts to, and the one split they
// work on. A helper that finds no split waits for the next one spinning for
// a short while, then blocks on a condition variable; the calling thread
// waits for the helpers in the same way. The spin bridges the few
// microseconds between the evaluations of a step, which a wake-up through the
// kernel would cost as much as the work of a short part; its bound keeps a
// waiting thread from taking for long the time slice another process needs,
// as spinning without end would on a busy machine.
struct Pool {
    std::mutex splitting;           // one split at a time
    std::mutex mutex;               // held to block and to wake the blocked
    std::condition_variable wake;   // a new split is there
    std::condition_variable done;   // every helper of the split has finished
    // The count of splits handed out in the high half, the parts of the last
    // one in the low half: read in one load, so that a helper left out of a
    // split never reads what the next split writes.
    std::atomic<std::uint64_t> generation{0};
    int helpers = 0;                // helper threads started; helper k runs part k
    // The split, written before generation is advanced and read after it by
    // the helpers that run a part of it, which the caller waits for.
    void (*run)(void*, std::int32_t, std::int32_t) = nullptr;
    void* body = nullptr;
    std::int32_t n = 0;
    std::atomic<int> remaining{0};  // helpers of this split still working
    std::atomic<int> raised{0};     // fault flags the helpers raised
};

// How long a waiting thread spins before it blocks.
constexpr std::chrono::microseconds SpinLimit{100};

// Spins until done() holds or SpinLimit has passed; whether it holds.
template <class Done>
bool SpinUntil(Done done)
{
    const auto until = std::chrono::steady_clock::now() + SpinLimit;
    for (;;) {
        for (int k = 0; k < 64; ++k) {
            if (done())
                return true;
            __builtin_ia32_pause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return done();
    }
}

// Never destroyed: detached helpers wait on it until the process ends.
Pool* pool = new Pool;

std::int32_t PartBegin(std::int32_t n, std::int32_t part, std::int32_t parts)
{
    return static_cast<std::int32_t>(std::int64_t{n} * part / parts);
}

void Helper(Pool* p, std::int32_t part)
{
    std::uint64_t seen = 0;
    for (;;) {
        const auto fresh = [&] { return p->generation.load(std::memory_order_acquire) != seen; };
        if (!SpinUntil(fresh)) {
            std::unique_lock lock(p->mutex);
            p->wake.wait(lock, fresh);
        }
        seen = p->generation.load(std::memory_order_acquire);
        const auto parts = static_cast<std::int32_t>(seen & 0xffffffffu);
        if (part >= parts)
            continue;
        // A helper's flags hold what its earlier work raised.
        std::feclearexcept(Faults);
        p->run(p->body, PartBegin(p->n, part, parts), PartBegin(p->n, part + 1, parts));
        p->raised.fetch_or(std::fetestexcept(Faults), std::memory_order_relaxed);
        if (p->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Taken so that a caller about to block cannot miss the wake-up.
            std::lock_guard lock(p->mutex);
            p->done.notify_one();
        }
    }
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

// The automatic choice, one for each pass: a body's type and the length
// of the row it runs over.
struct Pass {
    void (*run)(void*, std::int32_t, std::int32_t);
    std::int32_t n;
    SplitChoice choice;
};

// Passes remembered; more are forgotten together, as a new row's would be.
constexpr std::size_t MostPasses = 64;

struct Choices {
    std::mutex mutex;
    std::vector<Pass> passes;
};

// Replaced, like the pool, in a child of fork, which measures afresh.
Choices* choices = new Choices;

// The most threads the splits outside trials used since
// ThreadsUsedSinceAsked last read it.
std::atomic<int> threadsUsed{0};

void NoteThreadsUsed(int parts)
{
    int seen = threadsUsed.load(std::memory_order_relaxed);
    while (seen < parts && !threadsUsed.compare_exchange_weak(seen, parts, std::memory_order_relaxed)) {
    }
}

SplitChoice& ChoiceOf(Choices& c, void (*run)(void*, std::int32_t, std::int32_t), std::int32_t n)
{
    for (Pass& pass : c.passes)
        if (pass.run == run && pass.n == n)
            return pass.choice;
    if (c.passes.size() == MostPasses)
        c.passes.clear();
    return c.passes.emplace_back(Pass{run, n, {}}).choice;
}

// A child of fork has only the thread that forked: it starts with a pool of
// its own and no helpers, and measures its own passes.
void ForgetPoolInChild()
{
    pool = new Pool;
    choices = new Choices;
}

// Runs [0, n) in parts: the first on the calling thread, the others handed
// to the helpers, whom it then waits for. One part runs on the calling thread
// alone.
void Split(std::int32_t n, std::int32_t parts, void (*run)(void*, std::int32_t, std::int32_t), void* body)
{
    if (parts == 1) {
        run(body, 0, n);
        return;
    }
    static const bool forkHandled = pthread_atfork(nullptr, nullptr, ForgetPoolInChild) == 0;
    (void)forkHandled;

    Pool* const p = pool;
    std::lock_guard split(p->splitting);
    while (p->helpers < parts - 1) {
        ++p->helpers;
        std::thread(Helper, p, p->helpers).detach();
    }
    p->run = run;
    p->body = body;
    p->n = n;
    p->remaining.store(parts - 1, std::memory_order_relaxed);
    p->raised.store(0, std::memory_order_relaxed);
    {
        // Under the mutex, so that a helper about to block sees the new split
        // or is woken by it.
        std::lock_guard lock(p->mutex);
        const std::uint64_t count = (p->generation.load(std::memory_order_relaxed) >> 32) + 1;
        p->generation.store(count << 32 | static_cast<std::uint32_t>(parts), std::memory_order_release);
    }
    p->wake.notify_all();

    // The calling thread takes the first part and keeps its own flags, which
    // the caller cleared or means to keep.
    run(body, 0, PartBegin(n, 1, parts));

    const auto finished = [p] { return p->remaining.load(std::memory_order_acquire) == 0; };
    if (!SpinUntil(finished)) {
        std::unique_lock lock(p->mutex);
        p->done.wait(lock, finished);
    }
    if (const int raised = p->raised.load(std::memory_order_relaxed); raised != 0)
        std::feraiseexcept(raised);
}

} // namespace

void SetModelThreads(int threads)
{
    Choices* const c = choices;
    std::lock_guard lock(c->mutex);
    threadsChosen = std::max(threads, 0);
    c->passes.clear();
}

int ModelThreads()
{
    const int chosen = threadsChosen;
    return chosen > 0 ? chosen : CoresAvailable();
}

bool ModelThreadsAutomatic()
{
    return threadsChosen == 0;
}

int EveryCore()
{
    return CoresAvailable();
}

int ThreadsUsedSinceAsked()
{
    return std::max(threadsUsed.exchange(0, std::memory_order_relaxed), 1);
}

void SplitRowsWith(std::int32_t n, std::int32_t minimum, void (*run)(void*, std::int32_t, std::int32_t), void* body)
{
    const std::int32_t least = std::max(minimum, 1);
    const std::int32_t most = n < 2 * least ? 1 : std::clamp<std::int32_t>(n / least, 1, ModelThreads());
    if (most == 1) {
        run(body, 0, n);
        return;
    }
    if (!ModelThreadsAutomatic()) {
        NoteThreadsUsed(most);
        Split(n, most, run, body);
        return;
    }

    using Clock = SplitChoice::Clock;
    Choices* const c = choices;
    SplitChoice::Call call;
    {
        std::lock_guard lock(c->mutex);
        call = ChoiceOf(*c, run, n).Next(Clock::now());
    }
    const std::int32_t parts = call.split ? most : 1;
    if (call.settled) {
        NoteThreadsUsed(parts);
        Split(n, parts, run, body);
        return;
    }
    const Clock::time_point start = Clock::now();
    Split(n, parts, run, body);
    const Clock::time_point end = Clock::now();
    std::lock_guard lock(c->mutex);
    ChoiceOf(*c, run, n).Took(call, std::chrono::duration<double>(end - start).count(), end);
}

} // namespace soliton
