#pragma once

#include "form/stepping/stepworker.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <semaphore>
#include <utility>

namespace soliton {

// Holds a step of the window's worker under way while an action runs on the
// window's thread, so that a test can issue commands at a known point of a
// job: every step of the worker's jobs passes here first. The first one hands
// the action to the thread of target and waits until the action has run (or,
// with KeepHeld, until Release); later steps are only counted.
class StepGate {
public:
    // Set before the action ends to keep the step held after it, until Release.
    bool KeepHeld = false;

    // Holds the first step of worker's next job while action runs on the
    // thread of target. The step goes on even when a check in the action fails.
    void HoldFirstStep(StepWorker& worker, QObject& target, std::function<void()> action)
    {
        started = 0;
        held = true;
        worker.StepStarting = [this, &target, action](int) {
            if (started++ != 0)
                return;
            QMetaObject::invokeMethod(
                &target,
                [this, action] {
                    struct GoOn {
                        StepGate* gate;
                        ~GoOn()
                        {
                            if (!gate->KeepHeld)
                                gate->Release();
                        }
                    } goOn{this};
                    action();
                },
                Qt::QueuedConnection);
            gate.acquire();
        };
    }

    // Lets the held step go on.
    void Release()
    {
        if (std::exchange(held, false))
            gate.release();
    }

    // The steps begun since the last HoldFirstStep.
    int StepsStarted() const { return started.load(); }

private:
    std::binary_semaphore gate{0};
    std::atomic<int> started{0};
    bool held = false;
};

} // namespace soliton
