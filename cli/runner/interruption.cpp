#include "runner/interruption.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace soliton {

namespace {

volatile std::sig_atomic_t caught = 0;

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
    if (caught != 0)
        throw RunInterrupted(caught, time);
}

} // namespace soliton
