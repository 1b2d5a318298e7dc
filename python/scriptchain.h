#pragma once

#include "analysis/kinktracker.h"
#include "model/doubleengine.h"
#include "model/engine.h"
#include "run/blowupwatch.h"
#include "run/plan.h"
#include "run/receiver.h"
#include "runner/options.h"
#include "start/startstate.h"
#include "state/statefile.h"
#include "study/kinkfigures.h"
#include "study/summary.h"
#include "study/summaryrun.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace soliton {

// How far a call runs a chain: a count of ticks or steps, or the simulated
// time to reach (s).
struct Stretch {
    Advance Mode = Advance::Ticks;
    std::int32_t Length = 0;
    long double EndTime = 0;
};

// One row of pendulums driven from a script: built from the runner's options
// as soliton-run builds a run's row (or put back from the state of
// --start-from), then advanced stretch by stretch, each
// through the one run from the row as it stands (Run::CarryOn), so that a
// stretch of a fresh chain is soliton-run's run bit for bit. What the chain
// itself follows over every stretch (the kink tracker, the summary's figures,
// the blow-up watch) sees every sample of every stretch.
class ScriptChain {
public:
    // The row of options.Params in the engine of options.Precision, stepped
    // by options.Method, with options.Play's kinks placed. Throws ChainRefused
    // with the runner's message for a row the model refuses, and
    // std::runtime_error while another extended engine lives.
    explicit ScriptChain(const RunOptions& options);

    ScriptChain(const ScriptChain&) = delete;
    ScriptChain& operator=(const ScriptChain&) = delete;

    const RunOptions& Options() const { return options; }
    Engine& Model() { return *engine; }
    const Engine& Model() const { return *engine; }

    // Runs stretch from the row as it stands, handing every step and sample
    // to extra (in order, after the chain's own receivers). Throws RunFault
    // for a floating-point fault and passes what a receiver throws; the row
    // stays where the run stopped, and the summary's "ended" says why.
    void Carry(const Stretch& stretch, std::span<Receiver* const> extra);

    // The double engine's row in double, at one address for the chain's life
    // and brought up to date after every stretch and every change of the
    // row; empty for the extended engine.
    std::span<const double> StableAngles() const { return stableAngles; }
    std::span<const double> StableVelocities() const { return stableVelocities; }

    // Puts the whole row (Engine::WriteRow) and keeps the stable row.
    void WriteRow(std::span<const long double> angles, std::span<const long double> velocities);

    // Adds the kink or antikink of placement to the row as it stands,
    // refused as --kink and --antikink refuse it (OptionError), changing
    // nothing.
    void PlaceKink(const KinkPlacement& placement);

    // Puts start on the row as it stands (ApplyStart, for the row's ends),
    // refused as soliton-run's option of the start refuses it (OptionError),
    // changing nothing.
    void PutStart(const StartState& start);

    // The row's whole state as a state file holds it: the engine's, and the
    // drives again of the state the chain was started from still to come.
    SavedState State() const;

    // Drives the first pendulum again now (Engine::DriveAgain).
    void DriveAgain();

    // The kink tracker's reading after the last sample of the stretches run.
    const KinkReading& Kinks() const { return tracker.Reading(); }

    // The runner's summary of everything run on the chain since it was built:
    // the figures as a summary gathers them, the end time the row's time.
    Summary CurrentSummary() const;

    // Brings the stable row up to date with the engine's.
    void Refresh();

private:
    // The drives again still to come, as each step leaves them.
    class PendingDrives final : public Receiver {
    public:
        explicit PendingDrives(std::vector<long double>& pending) : pending(pending) {}
        void AfterStep(Engine&, const StepTaken& step) override
        {
            pending.assign(step.PendingDriveAgain.begin(), step.PendingDriveAgain.end());
        }
        void Receive(const Sample&, const SampleRow&) override {}

    private:
        std::vector<long double>& pending;
    };

    // The tracker over every sample of every stretch.
    class Tracking final : public Receiver {
    public:
        Tracking(KinkTracker& tracker, double spacing) : tracker(tracker), spacing(spacing) {}
        bool WantsRow(const Sample&) const override { return true; }
        void Receive(const Sample& sample, const SampleRow& row) override;

    private:
        KinkTracker& tracker;
        double spacing;
    };

    RunOptions options;
    std::unique_ptr<Engine> engine;
    DoubleEngine* doubleEngine = nullptr;
    std::vector<long double> pendingDrives; // s, ascending: the drives again still to come
    PendingDrives pendingTracking;
    std::vector<double> stableAngles;
    std::vector<double> stableVelocities;
    KinkTracker tracker;
    Tracking tracking;
    Summary summary;
    KinkFigures kinkFigures;
    SummaryReceiver summaryReceiver;
    BlowUpWatch blowUp;
};

} // namespace soliton
