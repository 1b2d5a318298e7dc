#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace soliton {

// What a job's process writes back and the status it exits with.
struct JobReport {
    std::string Text;
    int Status = 0;
};

// How a job ended.
struct JobOutcome {
    std::int64_t Set = 0;
    std::string Text;   // everything the job wrote back
    int WaitStatus = 0; // as waitpid tells it
};

// Runs jobs each in a process of its own, forked from this one, so that every
// job starts from the same state whatever ran before it or beside it (the
// extended chain is one per process), and a crash ends only its job.
//
// While a pool exists, SIGINT, SIGTERM and SIGHUP are caught: they end Wait, and
// Interrupted tells which came. The jobs run in their own process group, so
// that the terminal's Ctrl+C reaches this process alone, which ends them; and
// each dies with this process if it is killed outright.
//
// The process must have one thread while a pool exists: fork copies only the
// calling thread.
class JobPool {
public:
    JobPool();
    // Ends the jobs still running, waits for them, and gives SIGINT, SIGTERM
    // and SIGHUP back their earlier handling.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Starts work in a new process: it writes back what work returns and
    // exits with its Status, or writes the message of the exception work
    // throws and exits with ExceptionStatus. Throws std::runtime_error when
    // the process cannot be made.
    void Start(std::int64_t set, const std::function<JobReport()>& work);

    // The exit status of a job whose work threw.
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
        pid_t Pid;
        int Fd; // read end of its pipe
        std::string Text;
    };

    std::vector<Job> jobs;
    pid_t parent;
    sigset_t blockedBefore;       // the mask to give back, and to give the jobs
    sigset_t waiting;             // the mask while Wait sleeps: the two signals let through
    struct sigaction intBefore {};
    struct sigaction termBefore {};
    struct sigaction hupBefore {};
};

} // namespace soliton
