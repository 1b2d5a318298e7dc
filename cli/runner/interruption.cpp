#include "runner/interruption.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace soliton {

namespace {

// Lock-free, so that the handler may set it and runs on any thread read it.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteStopSignal(int signal)
{
    caught = signal;
}

std::string Message(int signal, long double time)
{
    char seconds[48];
    std::snprintf(seconds, sizeof seconds, "%.9Lg", time);
    return "Interrupted by SIG" + std::string(sigabbrev_np(signal)) + " at " + seconds + " s of simulated time";
}

} // namespace

Interruption::Interruption()
{
    caught = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Writes under way go on rather than fail with EINTR, which would leave
    // a row cut short.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &intBefore);
    sigaction(SIGTERM, &action, &termBefore);
    // A closed terminal ends a run as SIGTERM does.
    sigaction(SIGHUP, &action, &hupBefore);
}

Interruption::~Interruption()
{
    sigaction(SIGINT, &intBefore, nullptr);
    sigaction(SIGTERM, &termBefore, nullptr);
    sigaction(SIGHUP, &hupBefore, nullptr);
}

int Interruption::Signal()
{
    return caught;
}

RunInterrupted::RunInterrupted(int signal, long double time) : std::runtime_error(Message(signal, time)), signal(signal)
{
}

void StopIfInterrupted(long double time)
{
    if (const int signal = caught.load(); signal != 0)
        throw RunInterrupted(signal, time);
}

void InterruptRuns(int signal)
{
    caught = signal;
}

} // namespace soliton
