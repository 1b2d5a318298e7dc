#include "runloop.h"

#include "energy.h"
#include "fpfault.h"
#include "front.h"
#include "kinktracker.h"
#include "step.h"
#include "theory.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// A tick of the window's timer.
constexpr int StepsPerTick = 300;

// The call a run is in, to say where a fault came.
enum class Call { Step, StepFront, Front, Energies };

// How fast the tracker lets the leading kink move between two rows: twice the
// wave speed, or any speed where the parameters give none.
double KinkSpeedLimit(const ChainParams& params)
{
    try {
        return 2 * CharacteristicFigures(params).WaveSpeed;
    } catch (const std::invalid_argument&) {
        return std::numeric_limits<double>::infinity();
    }
}

class Runner {
public:
    Runner(const RunOptions& options, CsvWriter& csv, Progress* progress, MapImage* map)
        : options(options), csv(csv), progress(progress), map(map), tracker(KinkSpeedLimit(options.Params))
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
            InitChain(options.Params);
        } catch (const std::invalid_argument& e) {
            throw ChainRefused(e.what());
        } catch (const std::length_error& e) {
            throw ChainRefused(e.what());
        } catch (const FloatingPointError& e) {
            throw ChainRefused(std::string("The band coupling, prestression / spacing, cannot be formed: ") + e.what());
        }
        if (run == 1)
            csv.WriteHeader();
        tracker.Clear();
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
            StepRK();
            if (!Sol.Driving) {
                call = Call::StepFront;
                FindFront();
            }
        }
    }

    // The Step command without its drawing.
    void Step()
    {
        call = Call::Step;
        StepRK();
    }

    // What the redraw after a reset, tick or step computes, written as a row
    // when one is due.
    void Record()
    {
        Sample sample;
        sample.Run = run;
        sample.Count = count;
        sample.Time = Sol.Time;
        sample.Driving = Sol.Driving;
        call = Call::Front;
        sample.Front = FindFront();
        call = Call::Energies;
        sample.Kinetic = KineticEnergy();
        sample.Potential = PotentialEnergy();
        sample.Spring = SpringEnergy();
        ClearFloatingPointFaults();
        sample.Total = (sample.Kinetic + sample.Potential) + sample.Spring;
        CheckFloatingPointFaultsAfter(sample.Total);
        if (options.Kinks) {
            const KinkReading& kinks =
                tracker.Add(static_cast<double>(Sol.Time), Sol.Phi, static_cast<double>(Sol.Spacing));
            sample.KinkPosition = kinks.Position;
            sample.KinkSpeed = kinks.Speed;
            sample.Charge = kinks.NetCharge;
        }
        if (count % options.Every == 0 || count == options.Length) {
            csv.WriteRow(sample, Sol.Phi, Sol.Omega);
            if (map)
                map->AddLine(Sol.Phi);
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
    MapImage* map;
    KinkTracker tracker;
    std::int32_t run = 0;   // 1 for the first run
    std::int32_t count = 0; // ticks or steps since the reset
    int step = 0;           // step within the tick
    Call call = Call::Front;
};

} // namespace

void RunChain(const RunOptions& options, CsvWriter& csv, Progress* progress, MapImage* map)
{
    Runner(options, csv, progress, map).RunAll();
}
