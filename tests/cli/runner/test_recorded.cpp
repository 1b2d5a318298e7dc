// soliton-run's output against outputs recorded before its run loop was
// rewritten, byte for byte: the hexadecimal numbers of --exact, the columns
// and the layout of courses, summaries and sweeps, with both engines.

#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// One recorded output: the options given to soliton-run and the stem of the two files it must
// match, one for each precision.
struct RecordedCase {
    const char* Name;
    std::vector<std::string> Args; // besides --exact and --precision
    const char* File;               // in tests/cli/runner/recorded, less "-<precision>.csv"
};

std::string RecordedOutput(const std::string& file)
{
    // SOLITON_RECORDED names the directory of the recorded files.
    const std::filesystem::path path = std::filesystem::path(SOLITON_RECORDED) / file;
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives an empty string, so the comparison in the test then fails as well.
    EXPECT_TRUE(in) << "cannot read " << file;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Recorded : public testing::TestWithParam<RecordedCase> {};

TEST_P(Recorded, OutputIsTheRecordedOneByteForByte)
{
    const RecordedCase& c = GetParam();
    // Each case runs once per engine, and each run is compared with the file recorded for that
    // engine.
    for (const char* precision : {"extended", "double"}) {
        std::vector<std::string> args = c.Args;
        // --exact and --precision go after the case's own options.
        args.push_back("--exact");
        args.push_back("--precision");
        args.push_back(precision);
        const Finished done = RunSoliton(args);
        ASSERT_EQ(done.Status, 0) << precision << ": " << done.Err;
        // EXPECT rather than ASSERT, so a mismatch in the extended run still lets the double run
        // be checked.
        EXPECT_EQ(done.Out, RecordedOutput(std::string(c.File) + "-" + precision + ".csv")) << precision;
    }
}

// The thread counts give one output; a row of 600 is long enough for the
// extended engine to split its steps.
INSTANTIATE_TEST_SUITE_P(
    Runs, Recorded,
    testing::Values(
        RecordedCase{"DefaultChain", {"--ticks", "6", "--kinks", "--state"}, "default"},
        RecordedCase{"MaxAngleMode",
                     {"--steps", "300", "--every", "25", "--max-angle-mode", "--max-angle", "1", "--dt", "0.001",
                      "--angular-velocity", "5", "--state"},
                     "maxangle"},
        RecordedCase{"FrictionTwoRuns",
                     {"--ticks", "10", "--every", "3", "--runs", "2", "--friction", "0.1", "--angular-velocity", "20",
                      "--kinks"},
                     "friction"},
        RecordedCase{"PlacedKinks",
                     {"--pendulums", "200", "--angular-velocity", "0", "--kink", "2:1", "--antikink", "6:-0.5",
                      "--ticks", "4", "--kinks", "--every", "2"},
                     "kinks"},
        RecordedCase{"DriveAgain",
                     {"--angular-velocity", "20", "--drive-again-at", "0.35", "--drive-again-at", "0.7", "--ticks",
                      "12", "--kinks", "--state"},
                     "driveagain"},
        RecordedCase{"OneThread",
                     {"--pendulums", "600", "--threads", "1", "--ticks", "2", "--state", "--kinks"},
                     "threads"},
        RecordedCase{"TwoThreads",
                     {"--pendulums", "600", "--threads", "2", "--ticks", "2", "--state", "--kinks"},
                     "threads"},
        RecordedCase{"Summary", {"--ticks", "12", "--angular-velocity", "20", "--friction", "0.05", "--summary"},
                     "summary"},
        RecordedCase{"SummaryMaxAngleSteps",
                     {"--steps", "400", "--max-angle-mode", "--max-angle", "1", "--dt", "0.001",
                      "--angular-velocity", "5", "--summary"},
                     "summarymaxangle"},
        RecordedCase{"Sweep",
                     {"--sweep", "angular-velocity=20,30", "--sweep", "friction=0,0.1", "--ticks", "12", "--jobs",
                      "1"},
                     "sweep"}),
    [](const testing::TestParamInfo<RecordedCase>& info) { return std::string(info.param.Name); });

} // namespace
