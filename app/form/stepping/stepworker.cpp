/*
 * Runs one job at a time on a std::thread. Start joins an ended thread, resets the atomics and the
 * failure, and launches a loop that reports back through a queued Finished. The destructor halts
 * and joins, so the thread never outlives this object.
 */
#include "form/stepping/stepworker.h"

#include <utility>

namespace soliton {

StepWorker::StepWorker(QObject* parent) : QObject(parent) {}

StepWorker::~StepWorker()
{
    Halt();
    Join();
}

void StepWorker::Start(int count, std::function<void()> step, std::function<void()> finish)
{
    // Joined before the reset so that an ended job's thread no longer writes done or failure.
    Join();
    halt = false;
    done = 0;
    failure = nullptr;
    busy = true;
    thread = std::thread([this, count, step = std::move(step), finish = std::move(finish)] {
        for (int i = 0; i < count && !halt; ++i) {
            try {
                if (StepStarting)
                    StepStarting(i);
                step();
            } catch (...) {
                // Written on the worker thread; read through Failure once Finished has come.
                failure = std::current_exception();
                break;
            }
            ++done;
        }
        if (!failure) {
            try {
                finish();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // Cleared before Finished is queued, so its handlers see Busy() as false.
        busy = false;
        // Queued to this object's thread; a Finished not yet delivered when
        // the object is destroyed is dropped with it.
        QMetaObject::invokeMethod(
            this, [this] { emit Finished(); }, Qt::QueuedConnection);
    });
}

void StepWorker::Halt()
{
    halt = true;
}

bool StepWorker::Busy() const
{
    return busy;
}

int StepWorker::Done() const
{
    return done;
}

std::exception_ptr StepWorker::Failure() const
{
    return failure;
}

void StepWorker::Join()
{
    if (thread.joinable())
        thread.join();
}

} // namespace soliton
