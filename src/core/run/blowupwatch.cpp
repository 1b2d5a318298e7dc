#include "run/blowupwatch.h"

#include "model/engine.h"

#include <utility>

namespace soliton {

BlowUpWatch::BlowUpWatch(const ChainParams& params, std::function<void(const std::string&)> warned)
    : detector(params), warned(std::move(warned))
{
}

void BlowUpWatch::Started(const Engine& engine, std::int32_t)
{
    detector.Clear();
    drivingAfterLastStep = engine.Driving();
    energyAdded = false;
}

void BlowUpWatch::AfterStep(Engine& engine, const StepTaken& step)
{
    // A step that began driven after one that ended undriven follows a drive
    // begun again.
    if (step.WasDriving && !drivingAfterLastStep)
        energyAdded = true;
    drivingAfterLastStep = engine.Driving();
}

void BlowUpWatch::Receive(const Sample& sample, const SampleRow&)
{
    if (detector.Add(sample.Time, sample.Total, sample.Driving || std::exchange(energyAdded, false)) && warned)
        warned(*detector.Warning());
}

} // namespace soliton
