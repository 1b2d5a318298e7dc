/*
 * Starts child programs with posix_spawn, their standard output sent to /dev/null, and reaps them
 * with waitpid. RunProgram joins Start and Wait and succeeds only on a normal exit with status 0.
 * BusyProcess spawns a shell loop that never ends and pins it to the highest-numbered CPU this
 * process may use. Its destructor kills and reaps that child. pid stays -1 whenever getting the
 * affinity, spawning or pinning fails, so Running reports false.
 */
#include "bench/run_program.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace soliton {

namespace {

// Starts args[0] with standard output thrown away; the child's id, or -1.
pid_t Start(std::vector<std::string>& args)
{
    // The pointers point into args' own strings, so args must outlive the spawn; data() on a
    // non-const string is what yields char*.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Waits for the child pid; its status, or -1.
int Wait(pid_t pid)
{
    int status = 0;
    // Retrying on EINTR keeps a signal to this process from losing the child's status.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

} // namespace

bool RunProgram(std::vector<std::string> args)
{
    const pid_t pid = Start(args);
    if (pid < 0)
        return false;
    const int status = Wait(pid);
    // A child ended by a signal is not WIFEXITED and so counts as a failure.
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

BusyProcess::BusyProcess()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    // Keeps the highest CPU in the allowed set: with CPUs {0, 1} allowed, last is 1.
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            last = cpu;
    std::vector<std::string> args = {"/bin/sh", "-c", "while :; do :; done"};
    pid = Start(args);
    if (pid < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    // If pinning fails, the spinner is killed and reaped so that no unpinned spinning process is
    // left.
    if (sched_setaffinity(pid, sizeof one, &one) != 0) {
        kill(pid, SIGKILL);
        Wait(pid);
        pid = -1;
    }
}

BusyProcess::~BusyProcess()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        Wait(pid);
    }
}

} // namespace soliton
