/*
 * Starts soliton-run as a child process, with standard input from /dev/null and standard output
 * and error on two pipes, so that a test can act on the run while it is still going. ReadLines
 * appends to the shared buffer out as lines arrive. WaitUntilCatching polls /proc until a signal
 * handler is installed, and Signal and CloseOutput act on the running child. Finish must come
 * last: it drains both pipes, reaps the child and sets pid to -1. If Finish is never reached, the
 * destructor kills and reaps the child instead.
 */
#include "tests/cli/study/liverun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace soliton {

namespace {

// Reads what fd has, blocking; false at its end.
bool ReadSome(int fd, std::string& into)
{
    // Each call appends at most one read's worth of up to 64 KiB, so callers loop until they have
    // what they need.
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        // A read cut short by a signal (EINTR) is retried. Zero means every writer has closed its
        // end, and any other error ends the reading the same way.
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

LiveRun::LiveRun(const std::vector<std::string>& args)
{
    // argv must hold non-const char pointers into strings that live until the spawn, so the
    // arguments are copied and program owns argv[0].
    std::vector<std::string> copies(args);
    std::string program = SOLITON_RUN;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child after exec. The dup2 targets, descriptors 1
    // and 2, are new descriptors without that flag, so they survive.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With standard input on /dev/null, a child that reads it sees end of file at once instead of
    // waiting on the test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // posix_spawn returns an error number instead of setting errno, which is why the message uses
    // strerror(spawned).
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must be closed, or read would never see end of file after the child
    // exits, because the parent itself would still hold a writer.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    if (spawned != 0) {
        pid = -1;
        throw std::runtime_error("Cannot start " + program + ": " + std::strerror(spawned));
    }
}

LiveRun::~LiveRun()
{
    // pid is positive only while the child is unreaped. SIGKILL followed by waitpid leaves no
    // zombie behind.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
}

bool LiveRun::ReadLines(std::size_t lines)
{
    // Counts every newline read so far, including those from earlier calls, so ReadLines(3) after
    // ReadLines(2) reads only until one more line has come.
    while (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) < lines)
        if (!ReadSome(outFd, out))
            return false;
    return true;
}

bool LiveRun::WaitUntilCatching(int signal)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    for (;;) {
        std::ifstream status(path);
        std::string line;
        // A status file that cannot be opened means the process is gone, which is treated like a
        // zombie.
        bool zombie = !status;
        while (std::getline(status, line)) {
            // A State line holding 'Z' means the child has exited but is not yet reaped, so it
            // will never install a handler.
            if (line.starts_with("State:") && line.find('Z') != std::string::npos)
                zombie = true;
            if (line.starts_with("SigCgt:")) {
                // SigCgt is a hex mask in which signal n is bit n-1; for example SIGINT (2) is bit
                // 1, mask 0x2. stoull skips the tab after the seven-character prefix.
                const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
                if (caught & (1ULL << (signal - 1)))
                    return true;
            }
        }
        if (zombie)
            return false;
        // Polls without sleeping, re-reading the file on every pass.
        sched_yield();
    }
}

void LiveRun::Signal(int signal)
{
    kill(pid, signal);
}

void LiveRun::CloseOutput()
{
    // The child's next write then fails with a broken pipe. The -1 makes Finish skip standard
    // output and keeps the destructor from closing the descriptor twice.
    close(outFd);
    outFd = -1;
}

Finished LiveRun::Finish()
{
    Finished finished;
    // Standard error holds a line or two, which the pipe keeps while
    // standard output is read to its end.
    while (outFd >= 0 && ReadSome(outFd, out)) {
    }
    while (ReadSome(errFd, finished.Err)) {
    }
    // Out holds everything read, including the lines ReadLines consumed earlier.
    finished.Out = out;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    // The child is reaped, so the destructor must not signal or wait on this pid again.
    pid = -1;
    // For a child killed by a signal, Status keeps the value Finished was constructed with.
    if (WIFEXITED(status))
        finished.Status = WEXITSTATUS(status);
    return finished;
}

} // namespace soliton
