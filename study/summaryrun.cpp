#include "study/summaryrun.h"

#include "analysis/blowup.h"
#include "model/fpfault.h"
#include "study/kinkfigures.h"
#include "runner/interruption.h"
#include "runner/runloop.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A tick of the window's timer.
constexpr int StepsPerTick = 300;

class SummaryRunner {
public:
    explicit SummaryRunner(const RunOptions& options)
        : options(options), engine(MakeEngine(options.Arithmetic)), kinks(options.Params),
          blowUp(options.Params)
    {
        summary.Params = options.Params;
    }

    Summary Run()
    {
        BuildChain(*engine, options.Params);
        try {
            Record();
            for (count = 1; count <= options.Length; ++count) {
                StopIfInterrupted(engine->Time());
                if (options.Mode == Advance::Ticks)
                    Tick();
                else
                    Step();
                Record();
            }
        } catch (const FloatingPointError& e) {
            summary.Ended = e.what() + Where();
        } catch (const RunInterrupted& e) {
            summary.Ended = e.what();
        }
        summary.EndTime = engine->Time();
        summary.Warning = blowUp.Warning().value_or("");
        kinks.Fill(summary);
        return summary;
    }

private:
    void Tick()
    {
        for (int step = 1; step <= StepsPerTick; ++step) {
            Step();
            if (!engine->Driving())
                engine->FindFront();
        }
    }

    // One step, noting the release when it is the step that ends the drive.
    void Step()
    {
        const bool wasDriving = engine->Driving();
        engine->Step();
        if (wasDriving && !engine->Driving()) {
            summary.DriveEnd = engine->Time();
            // Formed only for the summary: a fault here leaves the figure
            // empty and the run, which never forms it, going.
            try {
                summary.ReleaseEnergy = TotalEnergy();
            } catch (const FloatingPointError&) {
                summary.ReleaseEnergy.reset();
            }
        }
    }

    long double TotalEnergy() const
    {
        const long double kinetic = engine->KineticEnergy();
        const long double potential = engine->PotentialEnergy();
        const long double spring = engine->SpringEnergy();
        ClearFloatingPointFaults();
        const long double total = (kinetic + potential) + spring;
        CheckFloatingPointFaultsAfter(total);
        return total;
    }

    // What the redraw after a reset, tick or step computes.
    void Record()
    {
        engine->FindFront();
        summary.FinalEnergy = TotalEnergy();
        blowUp.Add(engine->Time(), *summary.FinalEnergy, engine->Driving());
        angles.resize(static_cast<std::size_t>(engine->Count()));
        for (std::int32_t i = 0; i < engine->Count(); ++i)
            angles[static_cast<std::size_t>(i)] = engine->Angle(i);
        kinks.Add(engine->Time(), angles);
    }

    // Where a fault came: " after the reset", " in tick 3", " in step 17".
    std::string Where() const
    {
        if (count == 0)
            return " after the reset";
        return (options.Mode == Advance::Ticks ? " in tick " : " in step ") + std::to_string(count);
    }

    const RunOptions& options;
    std::unique_ptr<Engine> engine;
    KinkFigures kinks;
    BlowUpDetector blowUp;
    std::vector<long double> angles; // of the last sample, for the kink tracker
    Summary summary;
    std::int32_t count = 0; // ticks or steps since the reset
};

} // namespace

void BuildChain(Engine& engine, const ChainParams& params)
{
    try {
        engine.Init(params);
    } catch (const std::invalid_argument& e) {
        throw ChainRefused(e.what());
    } catch (const std::length_error& e) {
        throw ChainRefused(e.what());
    } catch (const FloatingPointError& e) {
        throw ChainRefused(std::string("The band coupling, prestression / spacing, cannot be formed: ") + e.what());
    }
}

Summary RunSummary(const RunOptions& options)
{
    return SummaryRunner(options).Run();
}
