/*
 * Starts soliton-run as a child process with posix_spawn, collects its standard output and error
 * through two pipes, and waits for its exit status. Spawn builds the argument vector, points
 * standard input at /dev/null and standard output at a pipe, a file or nothing, then Drain reads
 * both pipes to end of file before waitpid collects the child. The three public functions differ
 * only in where standard output goes.
 */
#include "tests/support/process.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace soliton {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;

    Pipe()
    {
        int ends[2];
        // O_CLOEXEC closes the original pipe ends in the child at exec, so only the copies dup2
        // places on standard output and error stay open there.
        if (pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
        read = ends[0];
        write = ends[1];
    }
};

// Reads both pipes to their ends at once, so that neither fills up and stalls
// the child.
void Drain(int outFd, int errFd, Finished& finished)
{
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&finished.Out, &finished.Err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            // One read per ready pipe per poll round; a hung-up pipe also sets revents, reads 0
            // and is closed below.
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Runs soliton-run with args, its standard output sent to output: the pipe
// when it is empty, a file or device (appended to with append), or closed
// when it is "-".
Finished Spawn(const std::vector<std::string>& args, const std::string& output, bool append = false)
{
    std::vector<char*> argv;
    std::string program = SOLITON_RUN;
    argv.push_back(program.data());
    // posix_spawn takes non-const char pointers, so the arguments are copied into strings that
    // stay alive until after the call.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output.empty())
        posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    else if (output == "-")
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | (append ? O_APPEND : O_TRUNC), 0);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends at once; otherwise the pipes would never report end of file
    // and Drain would not return.
    close(out.write);
    close(err.write);
    // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
    if (spawned != 0) {
        close(out.read);
        close(err.read);
        throw std::runtime_error("Cannot start " + program + ": " + std::strerror(spawned));
    }

    Finished finished;
    // Draining comes before waitpid: a child blocked on a full pipe would never exit while the
    // parent waited for it.
    Drain(out.read, err.read, finished);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    // A child ended by a signal leaves Status at -1.
    if (WIFEXITED(status))
        finished.Status = WEXITSTATUS(status);
    return finished;
}

} // namespace

Finished RunSoliton(const std::vector<std::string>& args)
{
    return Spawn(args, "");
}

Finished RunSolitonTo(const std::string& output, const std::vector<std::string>& args)
{
    // An empty path becomes "-", which closes the child's standard output; any other path is
    // opened and truncated.
    return Spawn(args, output.empty() ? "-" : output);
}

Finished RunSolitonAppendingTo(const std::string& output, const std::vector<std::string>& args)
{
    return Spawn(args, output, true);
}

} // namespace soliton
