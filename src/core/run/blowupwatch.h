#pragma once

#include "analysis/blowup.h"
#include "model/chain.h"
#include "run/receiver.h"

#include <functional>
#include <optional>
#include <string>

namespace soliton {

// Follows a run's samples with a BlowUpDetector: energy counts as added while
// the first pendulum is driven at a sample, and after a drive begun again
// between two samples. Each new row is judged afresh.
class BlowUpWatch final : public Receiver {
public:
    // warned, when given, is called with the warning at the sample that first
    // shows a row unstable.
    explicit BlowUpWatch(const ChainParams& params, std::function<void(const std::string&)> warned = {});

    void Started(const Engine& engine, std::int32_t run) override;
    void AfterStep(Engine& engine, const StepTaken& step) override;
    void Receive(const Sample& sample, const SampleRow& row) override;

    // Why the row is taken for unstable, once it is.
    const std::optional<std::string>& Warning() const { return detector.Warning(); }

private:
    BlowUpDetector detector;
    std::function<void(const std::string&)> warned;
    bool drivingAfterLastStep = false; // the drive was on when the last step ended
    bool drivenAgain = false;          // a drive began again since the last sample
};

} // namespace soliton
