#pragma once

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace soliton {

// Runs the steps of the row on a thread of its own, so that the window's
// thread never waits for a step: a single step of a row of a million
// pendulums takes about a second. One job at a time; while a job runs, only
// its thread touches the chain, and the window reads the chain again once
// Finished has come.
class StepWorker : public QObject {
    Q_OBJECT

public:
    explicit StepWorker(QObject* parent = nullptr);

    // Asks the job under way to end at its next step boundary and waits for
    // the step under way, never for the rest of the job.
    ~StepWorker() override;

    // Starts a job on the worker thread: step called count times, ending
    // early at the first step boundary after a Halt, or after a step that
    // throws; then, unless a step threw, finish once (which may throw too).
    // Finished is emitted on this object's thread when the job ends.
    // Requires that no job runs.
    void Start(int count, std::function<void()> step, std::function<void()> finish);

    // Asks the job under way to end at the next step boundary.
    void Halt();

    // Whether a job has been started and has not yet ended.
    bool Busy() const;

    // The steps the last job completed.
    int Done() const;

    // What the failing step or finish of the last job threw; null when none failed.
    std::exception_ptr Failure() const;

    // Called on the worker thread as each step begins, with the step's index
    // within its job: an observer for the tests, which hold a step under way
    // with it to issue commands at a known point. Set only while no job runs.
    std::function<void(int step)> StepStarting;

signals:
    // The job started last has ended.
    void Finished();

private:
    // Waits for the thread of a job that has ended.
    void Join();

    std::thread thread;
    std::atomic<bool> halt{false};
    std::atomic<bool> busy{false};
    std::atomic<int> done{0};
    std::exception_ptr failure;
};

} // namespace soliton
