#pragma once

#include "analysis/blowup.h"
#include "model/chain.h"
#include "run/receiver.h"

#include <functional>
#include <optional>
#include <string>

namespace soliton {

// Follows a run's samples with a BlowUpDetector: energy counts as added while
// the first pendulum is driven at a sample, after a drive begun again between
// two samples, and after anything its front-end tells of with EnergyAdded (a
// kink placed, a start put on the row, the row set, a pendulum let go by the
// hand). Each new row is judged afresh. Every front-end watches its runs with
// it: soliton-run, the summaries and sweeps, Python and the window.
class BlowUpWatch final : public Receiver {
public:
    // warned, when given, is called with the warning at the sample that first
    // shows a row unstable.
    explicit BlowUpWatch(const ChainParams& params, std::function<void(const std::string&)> warned = {});

    void Started(const Engine& engine, std::int32_t run) override;
    void AfterStep(Engine& engine, const StepTaken& step) override;
    void Receive(const Sample& sample, const SampleRow& row) override;

    // Something outside the run's steps changed the row's energy since the
    // last sample: the next sample is not judged against the ones before.
    void EnergyAdded() { energyAdded = true; }

    // Why the row is taken for unstable, once it is.
    const std::optional<std::string>& Warning() const { return detector.Warning(); }

private:
    BlowUpDetector detector;
    std::function<void(const std::string&)> warned;
    bool drivingAfterLastStep = false; // the drive was on when the last step ended
    bool energyAdded = false;          // a drive began again, or EnergyAdded, since the last sample
};

} // namespace soliton
