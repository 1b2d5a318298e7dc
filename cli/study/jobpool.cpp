/*
 * Runs each study job on a thread of its own, which writes its report text into a pipe and closes
 * it; the owning thread waits on all the read ends at once with ppoll. The constructor installs
 * handlers for SIGINT, SIGTERM and SIGHUP and blocks them, so they can arrive only while ppoll
 * swaps in its own mask. A caught signal ends Wait, and EndAll or the destructor stops the
 * remaining runs through InterruptRuns and joins them before the earlier handlers and mask are put
 * back.
 */
#include "study/jobpool.h"

#include "runner/interruption.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace soliton {

namespace {

// The number of the last signal caught; each new pool resets it to 0.
volatile std::sig_atomic_t caught = 0;

extern "C" void Catch(int signal)
{
    caught = signal;
}

std::runtime_error SystemError(const char* call)
{
    // Built straight after the failing call, while errno still holds its error.
    return std::runtime_error(std::string("Cannot run the study's jobs: ") + call + ": " + std::strerror(errno));
}

// Writes all of text to fd, as far as it takes.
void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // A write cut short by a signal is retried; any other failure or a zero-length write stops
        // silently, leaving the reader a shorter text.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

JobPool::JobPool()
{
    caught = 0;
    struct sigaction action {};
    action.sa_handler = Catch;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &intBefore);
    sigaction(SIGTERM, &action, &termBefore);
    sigaction(SIGHUP, &action, &hupBefore);

    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    // Threads started from now on inherit this mask, which is how the jobs keep the three signals
    // blocked.
    sigprocmask(SIG_BLOCK, &stops, &blockedBefore);
    // The earlier mask minus the three signals: ppoll lets exactly these through and keeps blocked
    // whatever the caller had blocked.
    waiting = blockedBefore;
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGTERM);
    sigdelset(&waiting, SIGHUP);
}

JobPool::~JobPool()
{
    // Jobs are joined before the handlers are restored; a std::thread destroyed while joinable
    // would call std::terminate.
    EndAll();
    sigaction(SIGINT, &intBefore, nullptr);
    sigaction(SIGTERM, &termBefore, nullptr);
    sigaction(SIGHUP, &hupBefore, nullptr);
    sigprocmask(SIG_SETMASK, &blockedBefore, nullptr);
}

void JobPool::Start(std::int64_t set, const std::function<JobReport()>& work)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw SystemError("pipe2");
    // Starts as ExceptionStatus, so a job whose work throws keeps it; only a returned report
    // overwrites it.
    auto status = std::make_shared<std::atomic<int>>(ExceptionStatus);
    // Made with SIGINT, SIGTERM and SIGHUP blocked, as they are while the pool
    // exists, so the new thread keeps them blocked.
    const int writeEnd = ends[1];
    try {
        // Room first: once the thread runs, nothing may fail before it is kept.
        jobs.reserve(jobs.size() + 1);
        // work is copied into the thread, so it outlives the caller's reference; status is shared,
        // so it stays valid however the Job record moves.
        std::thread thread([work, writeEnd, status] {
            std::string text;
            try {
                JobReport report = work();
                text = std::move(report.Text);
                *status = report.Status;
            } catch (const std::exception& e) {
                text = e.what();
            } catch (...) {
                text = "The run failed with an unknown exception";
            }
            // The closed pipe, not the thread's end, is what Wait takes as the job having ended.
            WriteAll(writeEnd, text);
            close(writeEnd);
        });
        jobs.push_back({set, std::move(thread), ends[0], {}, status});
    } catch (const std::exception& e) {
        close(ends[0]);
        close(ends[1]);
        throw std::runtime_error(std::string("Cannot run the study's jobs: a thread: ") + e.what());
    }
}

void JobPool::Finish(Job& job)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(job.Fd, buffer, sizeof buffer);
        if (n > 0)
            job.Text.append(buffer, static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    close(job.Fd);
    job.Thread.join();
}

std::vector<JobOutcome> JobPool::Wait()
{
    std::vector<JobOutcome> ended;
    while (ended.empty() && !caught && !jobs.empty()) {
        std::vector<pollfd> fds;
        for (const Job& job : jobs)
            fds.push_back({job.Fd, POLLIN, 0});
        // ppoll applies waiting atomically with the sleep, so a signal sent after the caught check
        // still interrupts it instead of being missed.
        if (ppoll(fds.data(), fds.size(), nullptr, &waiting) < 0) {
            if (errno == EINTR)
                continue;
            throw SystemError("ppoll");
        }
        char buffer[4096];
        // Walking from the last to the first lets erase remove job i without shifting the indices
        // still to be checked.
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0)
                continue;
            Job& job = jobs[i];
            const ssize_t n = read(job.Fd, buffer, sizeof buffer);
            if (n > 0) {
                job.Text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            Finish(job);
            // The status's low byte goes into bits 8 to 15, where WEXITSTATUS reads it:
            // ExceptionStatus 3 gives 768.
            ended.push_back({job.Set, std::move(job.Text), (*job.Status & 0xff) << 8});
            jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return ended;
}

int JobPool::Interrupted() const
{
    return caught;
}

void JobPool::EndAll()
{
    if (jobs.empty())
        return;
    // Runs are told the signal that came, or SIGTERM when EndAll is called without one; 0 follows
    // once every job is joined.
    InterruptRuns(caught != 0 ? caught : SIGTERM);
    for (Job& job : jobs)
        Finish(job);
    jobs.clear();
    InterruptRuns(0);
}

} // namespace soliton
