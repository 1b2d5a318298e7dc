#include "runner/runloop.h"

#include "analysis/kinktracker.h"
#include "analysis/theory.h"
#include "model/engine.h"
#include "model/threads.h"
#include "run/blowupwatch.h"
#include "text/numbertext.h"
#include "runner/interruption.h"
#include "state/statesaver.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace soliton {

namespace {

// The course as soliton-run writes it: the header once the first row is
// built, the kink columns from the tracker, and every Every-th sample and the
// last of each run as a row, also as a line of the map.
class CourseWriter final : public Receiver {
public:
    CourseWriter(const RunOptions& options, const RunPlan& plan, CsvWriter& csv, MapImage* map)
        : options(options), plan(plan), csv(csv), map(map), tracker(KinkSpeedLimit(options.Params), options.Ends.Ring)
    {
    }

    void Started(const Engine&, std::int32_t run) override
    {
        if (run == 1)
            csv.WriteHeader();
        tracker.Clear();
    }

    bool WantsRow(const Sample& sample) const override
    {
        return options.Kinks || options.State || (Written(sample) && map);
    }

    void Receive(const Sample& received, const SampleRow& row) override
    {
        Sample sample = received;
        if (options.Kinks) {
            const KinkReading& kinks = tracker.Add(static_cast<double>(sample.Time), row.Angles,
                                                   static_cast<double>(options.Params.Spacing));
            sample.KinkPosition = kinks.Position;
            sample.KinkSpeed = kinks.Speed;
            sample.Charge = kinks.NetCharge;
        }
        if (Written(sample)) {
            csv.WriteRow(sample, row.Angles, row.Velocities);
            if (map)
                map->AddLine(row.Angles);
        }
    }

private:
    bool Written(const Sample& sample) const
    {
        return IsRowWritten(options, plan, sample);
    }

    const RunOptions& options;
    const RunPlan& plan;
    CsvWriter& csv;
    MapImage* map;
    KinkTracker tracker;
};

// Keeps a progress line up to date with the ticks or steps of every run.
class ProgressReceiver final : public Receiver {
public:
    ProgressReceiver(const RunPlan& plan, Progress& progress)
        : plan(plan), length(PlannedCounts(plan)), progress(progress)
    {
    }

    void Receive(const Sample& sample, const SampleRow&) override
    {
        if (sample.Count > 0)
            progress.Update(Progress::Clock::now(), std::int64_t{sample.Run - 1} * length + sample.Count,
                            std::int64_t{plan.Runs} * length);
    }

private:
    const RunPlan& plan;
    std::int64_t length; // ticks or steps of each run
    Progress& progress;
};

} // namespace

void RunChain(const RunOptions& options, Engine& engine, CsvWriter& csv, Progress* progress, MapImage* map,
              std::span<Receiver* const> more)
{
    if (options.Threads > 0)
        SetModelThreads(options.Threads);
    const RunPlan plan = PlanOf(options);
    CourseWriter course(options, plan, csv, map);
    // A row gone unstable is said once, on a line of its own below the
    // progress line; the run goes on as it would.
    BlowUpWatch blowUp(options.Params, [progress, warned = false](const std::string& warning) mutable {
        if (std::exchange(warned, true))
            return;
        if (progress)
            progress->Clear();
        std::fprintf(stderr, "soliton-run: %s\n", warning.c_str());
    });
    // Last, so that a signal stops the run once the sample's row is written.
    InterruptionCheck interruption(plan);
    StateSaver saver(plan, options.SaveStateFile, options.StateSaves);
    std::vector<Receiver*> receivers{&course, &blowUp, &saver};
    receivers.insert(receivers.end(), more.begin(), more.end());
    std::optional<ProgressReceiver> shown;
    if (progress)
        receivers.push_back(&shown.emplace(plan, *progress));
    receivers.push_back(&interruption);
    try {
        Run(engine, plan, receivers).CarryOut();
    } catch (const ChainRefused& e) {
        throw ChainRefused(RefusalOfChain(options, e.what()));
    } catch (const std::invalid_argument& e) {
        // The placements were checked against the parameters; a row the
        // engine cannot hold them in is refused as the chain itself would be.
        throw ChainRefused(e.what());
    } catch (const RunFault&) {
        csv.Flush();
        throw;
    } catch (const StateFileError&) {
        csv.Flush();
        throw;
    }
    csv.Flush();
    CheckStatesSaved(saver);
}

void CheckStatesSaved(const StateSaver& saver)
{
    const std::vector<StateSave> missed = saver.Missed();
    if (missed.empty())
        return;
    char time[48];
    std::snprintf(time, sizeof time, "%.10Lg", missed.front().Time);
    throw std::runtime_error("--save-state-at: the run ended before " + std::string(time) + " s, so " +
                             Quoted(missed.front().File) + " was not written");
}

} // namespace soliton
