#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace soliton {

// What a job writes back and the status it ends with.
struct JobReport {
    std::string Text;
    int Status = 0;
};

// How a job ended.
struct JobOutcome {
    std::int64_t Set = 0;
    std::string Text;   // everything the job wrote back
    int WaitStatus = 0; // as waitpid tells a process's exit with the job's status
};

// Runs jobs each on a thread of its own. A job's chain is an object of its
// own, so every job starts from the same state whatever ran before it or
// beside it.
//
// While a pool exists, SIGINT, SIGTERM and SIGHUP are caught by the thread that made
// it: they end Wait, and Interrupted tells which came. The jobs' threads keep
// the three signals blocked. EndAll stops the runs still under way at their
// next check between samples (InterruptRuns) and waits for them.
class JobPool {
public:
    JobPool();
    // Ends the jobs still running, waits for them, and gives SIGINT, SIGTERM
    // and SIGHUP back their earlier handling.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Starts work on a new thread: its outcome is what work returns, or the
    // message of the exception work throws with ExceptionStatus. Throws
    // std::runtime_error when the thread cannot be made.
    void Start(std::int64_t set, const std::function<JobReport()>& work);

    // The status of a job whose work threw.
    static constexpr int ExceptionStatus = 3;

    std::size_t Running() const { return jobs.size(); }

    // Waits until some jobs have ended or SIGINT, SIGTERM or SIGHUP came, and returns
    // the jobs that ended, complete, if any.
    std::vector<JobOutcome> Wait();

    // The signal that came (SIGINT, SIGTERM or SIGHUP), or 0.
    int Interrupted() const;

    // Ends every job still running and waits for each.
    void EndAll();

private:
    struct Job {
        std::int64_t Set;
        std::thread Thread;
        int Fd; // read end of its pipe, which the job closes when it ends
        std::string Text;
        std::shared_ptr<std::atomic<int>> Status;
    };

    // Reads what job wrote until it closed its end, and waits for its thread.
    static void Finish(Job& job);

    std::vector<Job> jobs;
    sigset_t blockedBefore;       // the mask to give back
    sigset_t waiting;             // the mask while Wait sleeps: the two signals let through
    struct sigaction intBefore {};
    struct sigaction termBefore {};
    struct sigaction hupBefore {};
};

} // namespace soliton
