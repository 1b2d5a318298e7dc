#include "runner/runloop.h"

#include "model/engine.h"
#include "model/fpfault.h"
#include "play/kinkinsert.h"
#include "analysis/blowup.h"
#include "analysis/kinktracker.h"
#include "analysis/theory.h"
#include "model/threads.h"
#include "runner/interruption.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        : options(options), csv(csv), progress(progress), map(map), tracker(KinkSpeedLimit(options.Params)),
          blowUp(options.Params),
          engine(MakeEngine(options.Arithmetic))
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
            throw ChainRefused(RefusalOfChain(options, e.what()));
        } catch (const std::length_error& e) {
            throw ChainRefused(RefusalOfChain(options, e.what()));
        } catch (const FloatingPointError& e) {
            throw ChainRefused(RefusalOfChain(
                options, std::string("The band coupling, prestression / spacing, cannot be formed: ") + e.what()));
        }
        // The placements were checked against these parameters; a row the
        // engine cannot hold them in is refused as the chain itself would be.
        try {
            for (const KinkPlacement& placement : options.Play.Placements)
                InsertKink(*engine, placement);
        } catch (const std::invalid_argument& e) {
            throw ChainRefused(e.what());
        }
        nextDriveAgain = 0;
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
            StopIfInterrupted(engine->Time());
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
            DriveAgainWhenDue();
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
        DriveAgainWhenDue();
        engine->Step();
    }

    // Drives the first pendulum again, before the step about to be taken,
    // once the time of the next --drive-again-at is reached (within half a
    // step, so that a time on a step boundary is not missed by rounding).
    void DriveAgainWhenDue()
    {
        const std::vector<long double>& times = options.Play.DriveAgainTimes;
        bool due = false;
        while (nextDriveAgain < times.size() && engine->Time() >= times[nextDriveAgain] - engine->Params().Dt / 2) {
            due = true;
            ++nextDriveAgain;
        }
        if (due) {
            engine->DriveAgain();
            drivenAgain = true;
        }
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
        if (blowUp.Add(sample.Time, sample.Total, sample.Driving || std::exchange(drivenAgain, false)))
            ReportBlowUp(*blowUp.Warning());
        const bool written = count % options.Every == 0 || count == options.Length;
        if (options.Kinks || options.State || (written && map))
            ReadRow();
        if (options.Kinks) {
            const KinkReading& kinks =
                tracker.Add(static_cast<double>(engine->Time()), phi, static_cast<double>(engine->Params().Spacing));
            sample.KinkPosition = kinks.Position;
            sample.KinkSpeed = kinks.Speed;
            sample.Charge = kinks.NetCharge;
        }
        if (written) {
            csv.WriteRow(sample, phi, omega);
            if (map)
                map->AddLine(phi);
        }
    }

    // One line on standard error, below the progress line if there is one.
    void ReportBlowUp(const std::string& warning)
    {
        if (progress)
            progress->Clear();
        std::fprintf(stderr, "soliton-run: %s\n", warning.c_str());
    }

    // Copies the row's angles and angular velocities out of the engine.
    void ReadRow()
    {
        const std::int32_t n = engine->Count();
        phi.resize(static_cast<std::size_t>(n));
        omega.resize(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            phi[static_cast<std::size_t>(i)] = engine->Angle(i);
            omega[static_cast<std::size_t>(i)] = engine->AngularVelocity(i);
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
    BlowUpDetector blowUp;
    bool drivenAgain = false; // driven again since the last sample
    std::unique_ptr<Engine> engine;
    std::size_t nextDriveAgain = 0; // index of the next --drive-again-at time
    // The row's angles and angular velocities, read from the engine where
    // the tracker, the map or --state needs them.
    std::vector<long double> phi;
    std::vector<long double> omega;
    std::int32_t run = 0;   // 1 for the first run
    std::int32_t count = 0; // ticks or steps since the reset
    int step = 0;           // step within the tick
    Call call = Call::Front;
};

} // namespace

void RunChain(const RunOptions& options, CsvWriter& csv, Progress* progress, MapImage* map)
{
    if (options.Threads > 0)
        SetModelThreads(options.Threads);
    Runner(options, csv, progress, map).RunAll();
}
