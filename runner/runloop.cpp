#include "runloop.h"

#include "engine.h"
#include "fpfault.h"
#include "threads.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A tick of the window's timer.
constexpr int StepsPerTick = 300;

// The call a run is in, to say where a fault came.
enum class Call { Step, StepFront, Front, Energies };

class Runner {
public:
    Runner(const RunOptions& options, CsvWriter& csv, Progress* progress)
        : options(options), csv(csv), progress(progress), engine(MakeEngine(options.Arithmetic))
    {
    }

    void RunAll()
    {
        for (run = 1; run <= options.Runs; ++run) {
            Reset();
            try {
                RunOnce();
            } catch (const FloatingPointError& e) {
                csv.Flush();
                throw RunFault(e.what() + (" " + Where()));
            }
        }
        csv.Flush();
    }

private:
    void Reset()
    {
        try {
            engine->Init(options.Params);
        } catch (const std::invalid_argument& e) {
            throw ChainRefused(e.what());
        } catch (const std::length_error& e) {
            throw ChainRefused(e.what());
        } catch (const FloatingPointError& e) {
            throw ChainRefused(std::string("The band coupling, prestression / spacing, cannot be formed: ") + e.what());
        }
        if (run == 1)
            csv.WriteHeader();
    }

    void RunOnce()
    {
        count = 0;
        step = 0;
        Record();
        for (count = 1; count <= options.Length; ++count) {
            if (options.Mode == Advance::Ticks)
                Tick();
            else
                Step();
            Record();
            if (progress)
                progress->Update(Progress::Clock::now(), std::int64_t{run - 1} * options.Length + count,
                                 std::int64_t{options.Runs} * options.Length);
        }
    }

    // The window's timer tick without its drawing: 300 steps, the front
    // refreshed after each one that ends with the drive off.
    void Tick()
    {
        for (step = 1; step <= StepsPerTick; ++step) {
            call = Call::Step;
            engine->Step();
            if (!engine->Driving()) {
                call = Call::StepFront;
                engine->FindFront();
            }
        }
    }

    // The Step command without its drawing.
    void Step()
    {
        call = Call::Step;
        engine->Step();
    }

    // What the redraw after a reset, tick or step computes, written as a row
    // when one is due.
    void Record()
    {
        Sample sample;
        sample.Run = run;
        sample.Count = count;
        sample.Time = engine->Time();
        sample.Driving = engine->Driving();
        call = Call::Front;
        sample.Front = engine->FindFront();
        call = Call::Energies;
        sample.Kinetic = engine->KineticEnergy();
        sample.Potential = engine->PotentialEnergy();
        sample.Spring = engine->SpringEnergy();
        ClearFloatingPointFaults();
        sample.Total = (sample.Kinetic + sample.Potential) + sample.Spring;
        CheckFloatingPointFaultsAfter(sample.Total);
        if (count % options.Every == 0 || count == options.Length) {
            if (options.State) {
                phi.resize(static_cast<std::size_t>(engine->Count()));
                omega.resize(static_cast<std::size_t>(engine->Count()));
                for (std::int32_t i = 0; i < engine->Count(); ++i) {
                    phi[i] = engine->Angle(i);
                    omega[i] = engine->AngularVelocity(i);
                }
            }
            csv.WriteRow(sample, phi, omega);
        }
    }

    // Where the run is, as "in step 17 of tick 3 of run 1".
    std::string Where() const
    {
        const std::string ofRun = " of run " + std::to_string(run);
        const bool ticks = options.Mode == Advance::Ticks;
        const std::string stepTaken =
            ticks ? "step " + std::to_string(step) + " of tick " + std::to_string(count) + ofRun
                  : "step " + std::to_string(count) + ofRun;
        const std::string redraw = count == 0 ? "after the reset" + ofRun
                                   : ticks    ? "at the end of tick " + std::to_string(count) + ofRun
                                              : "after " + stepTaken;
        if (call == Call::Step)
            return "in " + stepTaken;
        if (call == Call::StepFront)
            return "in the front search after " + stepTaken;
        if (call == Call::Front)
            return "in the front search " + redraw;
        return "in the energies " + redraw;
    }

    const RunOptions& options;
    CsvWriter& csv;
    Progress* progress;
    std::unique_ptr<Engine> engine;
    // The row's angles and angular velocities as written, with --state.
    std::vector<long double> phi;
    std::vector<long double> omega;
    std::int32_t run = 0;   // 1 for the first run
    std::int32_t count = 0; // ticks or steps since the reset
    int step = 0;           // step within the tick
    Call call = Call::Front;
};

} // namespace

void RunChain(const RunOptions& options, CsvWriter& csv, Progress* progress)
{
    if (options.Threads > 0)
        SetModelThreads(options.Threads);
    Runner(options, csv, progress).RunAll();
}
