#pragma once

#include "model/chain.h"
#include "runner/optionerror.h"
#include "runner/playoptions.h"
#include "model/engine.h"
#include "model/scheme.h"
#include "run/plan.h"
#include "run/sample.h"
#include "video/videoformat.h"
#include "start/startstate.h"
#include "state/statesaver.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace soliton {

// How the row is laid into a video's frames.
enum class VideoView {
    Typed, // at the chain's drawing scale (--scale), as the window starts
    Fit,   // the whole row across the frame
};

// A video of the run (--video), its frames drawn as the window draws its
// picture: one for every row written.
struct VideoOptions {
    std::string File;                 // empty for none
    VideoFormat Format = VideoFormat::WebM; // chosen by the file's extension
    int FramesPerSecond = 10;         // the animation's own rate
    int Width = 900;                  // px, the window's picture
    int Height = 449;                 // px, the window's picture (padded to even in the file)
    VideoView View = VideoView::Typed;
};

// Everything a run needs, read from the command line.
struct RunOptions {
    ChainParams Params;              // the chain, built afresh before every run
    Scheme Method;                   // the integrator and drive the engine steps with
    soliton::Ends Ends = DefaultEnds;       // the ends of the row
    Advance Mode = Advance::Ticks;   // what one count of Length is
    std::int32_t Length = 0;         // ticks or steps per run (Ticks, Steps)
    long double EndTime = 0;         // s, the simulated time each run reaches (Time)
    std::int32_t Every = 1;          // a row every this many ticks or steps
    std::int32_t Runs = 1;           // runs, each after a reset
    bool State = false;              // add every angle and angular velocity
    bool Exact = false;              // numbers as hexadecimal floats
    bool Kinks = false;              // add the leading kink's position and speed and the net charge
    std::string MapFile;             // write the space-time map of the rows there as PNG; empty for none
    VideoOptions Video;              // a video of the rows written; its File empty for none
    PlayOptions Play;                // kinks placed before the first step, times to drive again
    std::vector<StartState> Starts;  // put on the row before the kinks, a profile first
    soliton::Precision Precision = soliton::Precision::Extended; // the engine that advances the chain
    int Threads = 0;                 // threads a step is split over; 0: the automatic choice
    std::string SetupFile;           // the --setup file the chain was read from; empty for none
    // --start-from: the file, and the state each run starts from instead of
    // the reset (Params, Method and Precision are then its own); empty and
    // null for none.
    std::string StartFile;
    std::shared_ptr<const EngineState> Start;
    std::string SaveStateFile;       // --save-state: the last run's state at its end; empty for none
    std::vector<StateSave> StateSaves; // --save-state-at, in the order given
};

// A count of the runner's own (--ticks, --steps, --every, --runs, --threads,
// --jobs) from text: the window's integer conversion, blanks allowed on both
// sides. Throws OptionError naming the option: "is below the least allowed
// value" under minimum, "is out of range: from minimum to maximum" above
// maximum or beyond 32 bits.
std::int32_t CountValue(std::string_view name, std::string_view text, std::int32_t minimum,
                        std::int32_t maximum = 2147483647);

// The most threads --threads may ask for: four for each processor the process
// may run on. More only crowd the processors, each waiting on the others at
// every step.
int MaxThreads();

// message, the model's refusal of the chain of options, naming the setup file
// the chain was read from, if any.
std::string RefusalOfChain(const RunOptions& options, const std::string& message);

// The most rows a run with --map may write: its map is held in memory, one
// byte per column of a row, until the run ends.
inline constexpr std::int64_t MaxMapRows = 100000;

// The most columns of a map written with --map; longer rows are binned.
inline constexpr std::int32_t MaxMapColumns = 4096;

// The scheme of a run: base (the setup's) with the integrator and drive the
// command line names laid over it, checked against the row of params. Throws
// OptionError with CheckScheme's reason.
Scheme ChosenScheme(const Scheme& base, std::optional<Integrator> integrator, std::optional<Drive> drive,
                    const ChainParams& params);

// Lays saved over options as --start-from lays its file: the state's chain,
// precision, integrator, drive and ends, the state as the start of each
// run, and its drives again still to come after those of options. Throws
// OptionError for a drive again of options before the state's time.
void LayStateOver(RunOptions& options, SavedState saved);

// The run that options describe.
RunPlan PlanOf(const RunOptions& options);

// What the runner says once on standard error before a run of options, or
// empty: with the reference ends, kinks placed on a row whose drive turns at
// 0 rad/s start the held drive all the same, which lets the first pendulum go
// in the middle of the run.
std::string DriveAtRestNote(const RunOptions& options);

// The number of rows a run of options writes: per run the row after the
// reset, every Every-th and the last.
std::int64_t RowsWritten(const RunOptions& options);

// Whether a run of options, planned as plan, writes a row for sample: every
// Every-th and the last of each run.
bool IsRowWritten(const RunOptions& options, const RunPlan& plan, const Sample& sample);

// The sides of a video's frames (--size), px.
inline constexpr int MinVideoSide = 16;
inline constexpr int MaxVideoSide = 8192;

struct CommandLine {
    bool Help = false;   // --help was given; Run is then not filled in
    bool Theory = false; // --theory: print the chain's characteristic figures instead of running it
    RunOptions Run;
};

// Reads the arguments that follow the program name. An option's value is the
// next argument or follows an '=' (--dt=0.001). Numbers are written with a
// point, in the forms the window's fields accept. The chain starts from the
// setup file of --setup, if any, which the chain's options override. Throws
// OptionError, also for a setup file that cannot be read.
CommandLine ParseCommandLine(std::span<const char* const> args);

// The text --help prints: every option with its unit and default.
std::string HelpText();

// What a run of options would write after it has run (the map, the state
// files) is checked before it: the first such file that cannot be written
// there, as "--map: cannot write 'F': why"; empty when every one can.
std::string UnwritableOutput(const RunOptions& options);

} // namespace soliton
