// The shape of soliton-run's output and its refusals, seen from outside.

#include "tests/support/csvtable.h"
#include "text/parameters.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace soliton;

namespace {

struct LayoutCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Header;                             // the header line, up to the state columns
    std::vector<std::pair<int, int>> RunsAndCounts; // the first two columns of every row
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, WritesTheHeaderAndTheRowsDue)
{
    const LayoutCase& c = GetParam();
    const Finished done = RunSoliton(c.Args);
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(done.Err, "");
    EXPECT_EQ(done.Out.substr(0, done.Out.find('\n')), c.Header);

    const CsvTable table = ReadCsv(done.Out);
    std::vector<std::pair<int, int>> runsAndCounts;
    for (const std::vector<long double>& row : table.Rows)
        runsAndCounts.emplace_back(static_cast<int>(row[0]), static_cast<int>(row[1]));
    EXPECT_EQ(runsAndCounts, c.RunsAndCounts);
}

const std::string TickHeader = "run,tick,time,driving,front,kinetic,potential,spring,total";
const std::string StepHeader = "run,step,time,driving,front,kinetic,potential,spring,total";

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Options, Layout,
    testing::Values(
        LayoutCase{"Ticks", {"--ticks", "3"}, TickHeader, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        LayoutCase{"NoSteps", {"--steps=0"}, StepHeader, {{1, 0}}},
        LayoutCase{"BlanksAroundTheCounts", {"--steps", " 4\t", "--every", "2 "}, StepHeader, {{1, 0}, {1, 2}, {1, 4}}},
        LayoutCase{"EveryDividesTheLength", {"--steps", "6", "--every", "3"}, StepHeader, {{1, 0}, {1, 3}, {1, 6}}},
        LayoutCase{"EveryLeavesARemainder", {"--steps", "7", "--every", "3"}, StepHeader,
                   {{1, 0}, {1, 3}, {1, 6}, {1, 7}}},
        LayoutCase{"EveryBeyondTheLength", {"--steps", "2", "--every", "5"}, StepHeader, {{1, 0}, {1, 2}}},
        LayoutCase{"Runs", {"--ticks", "2", "--runs", "3"}, TickHeader,
                   {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}}},
        LayoutCase{"State", {"--steps", "1", "--state", "--pendulums", "3"},
                   StepHeader + ",phi_0,phi_1,phi_2,omega_0,omega_1,omega_2", {{1, 0}, {1, 1}}}),
    CaseName<LayoutCase>);

TEST(Help, NamesEveryOptionAndTheWindowsDefaults)
{
    const Finished done = RunSoliton({"--ticks", "1", "--help"});
    ASSERT_EQ(done.Status, 0);
    EXPECT_EQ(done.Err, "");
    for (const char* option :
         {"--ticks", "--steps", "--every", "--runs", "--pendulums", "--arm-length", "--cm-position", "--inertia",
          "--mass", "--spacing", "--prestression", "--dt", "--friction", "--inner-radius", "--angular-velocity",
          "--max-angle", "--max-angle-mode", "--full-turn-mode", "--setup", "--state", "--exact", "--precision",
          "--threads"})
        EXPECT_NE(done.Out.find(std::string(option) + " "), std::string::npos) << option;
    for (const ParameterField& field : ParameterFields) {
        if (std::string_view(field.Control) == "EditView")
            continue; // the scale: nothing is drawn
        EXPECT_NE(done.Out.find(std::string("default ") + field.DefaultText + ")"), std::string::npos)
            << field.Control;
    }
}

// Output that cannot be written (a full device, a closed descriptor) fails
// every command, the help text and a short run included, whose bytes reach
// the system only at the last flush and close.
TEST(Output, FailedOutputIsNeverSuccess)
{
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"--ticks", "2"}, {"--theory"}, {"--ticks", "2", "--summary"}};
    const struct {
        std::string Output;
        int Status;
        std::string Reason;
    } outputs[] = {
        {"/dev/full", 1, "No space left on device"},
        {"", 2, "standard output is closed"},
    };
    for (const auto& output : outputs)
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(output.Output + " " + command.front());
            const Finished done = RunSolitonTo(output.Output, command);
            EXPECT_EQ(done.Status, output.Status);
            EXPECT_TRUE(done.Err.starts_with("soliton-run: ")) << done.Err;
            EXPECT_NE(done.Err.find(output.Reason), std::string::npos) << done.Err;
        }
}

// A kink whose far tail underflows double fits a long row of the double engine.
TEST(Kinks, LongDoubleRowTakesAKink)
{
    const Finished placed = RunSoliton(
        {"--pendulums", "2500", "--precision", "double", "--angular-velocity", "0", "--kink", "2:0", "--steps", "1"});
    EXPECT_EQ(placed.Status, 0) << placed.Err;
    EXPECT_EQ(ReadCsv(placed.Out).Rows.size(), 2u);
}

struct ErrorCase {
    const char* Name;
    std::vector<std::string> Args;
    std::vector<std::string> Said; // each must appear in the message
};

// Refused before the run starts: exit status 2.
class Refusal : public testing::TestWithParam<ErrorCase> {};

TEST_P(Refusal, ExplainsOnStandardErrorAndWritesNothing)
{
    const ErrorCase& c = GetParam();
    const Finished done = RunSoliton(c.Args);
    EXPECT_EQ(done.Status, 2);
    EXPECT_EQ(done.Out, "");
    EXPECT_TRUE(done.Err.starts_with("soliton-run: ")) << done.Err;
    EXPECT_EQ(done.Err.find('\n'), done.Err.size() - 1) << "one line: " << done.Err;
    for (const std::string& said : c.Said)
        EXPECT_NE(done.Err.find(said), std::string::npos) << "'" << said << "' not in: " << done.Err;
}

INSTANTIATE_TEST_SUITE_P(
    BadCommandLine, Refusal,
    testing::Values(ErrorCase{"CommaInAFloat", {"--ticks", "1", "--dt", "0,1"}, {"--dt", "'0,1'"}},
                    ErrorCase{"PointInTheCount", {"--ticks", "1", "--pendulums", "2.5"}, {"--pendulums", "'2.5'"}},
                    ErrorCase{"WordForTicks", {"--ticks", "ten"}, {"--ticks", "'ten'"}},
                    ErrorCase{"NegativeSteps", {"--steps", "-1"}, {"--steps", "'-1'"}},
                    ErrorCase{"EveryZero", {"--ticks", "1", "--every", "0"}, {"--every", "'0'"}},
                    ErrorCase{"RunsZero", {"--ticks", "1", "--runs=0"}, {"--runs", "'0'"}},
                    ErrorCase{"UnknownOption", {"--ticks", "1", "--pendulum", "5"}, {"'--pendulum'"}},
                    ErrorCase{"StrayArgument", {"--ticks", "1", "5"}, {"'5'"}},
                    ErrorCase{"FlagWithAValue", {"--ticks", "1", "--state=yes"}, {"--state", "'yes'"}},
                    ErrorCase{"MissingValue", {"--ticks"}, {"--ticks"}},
                    ErrorCase{"TicksAndSteps", {"--ticks", "1", "--steps", "1"}, {"--ticks", "--steps"}},
                    ErrorCase{"NeitherTicksNorSteps", {"--dt", "0.001"}, {"--ticks", "--steps"}},
                    ErrorCase{"BothModes", {"--ticks", "1", "--full-turn-mode", "--max-angle-mode"},
                              {"--max-angle-mode", "--full-turn-mode"}},
                    ErrorCase{"SetupTwice", {"--ticks", "1", "--setup", "a.json", "--setup=b.json"}, {"--setup"}},
                    ErrorCase{"SetupWithoutAFile", {"--ticks", "1", "--setup"}, {"--setup"}},
                    ErrorCase{"UnknownPrecision", {"--ticks", "1", "--precision", "float"},
                              {"--precision", "'float'", "extended", "double"}},
                    ErrorCase{"PrecisionInCapitals", {"--ticks", "1", "--precision=Double"}, {"--precision", "'Double'"}},
                    ErrorCase{"ZeroThreads", {"--ticks", "1", "--threads", "0"}, {"--threads", "'0'"}},
                    ErrorCase{"ThreadsNotANumber", {"--ticks", "1", "--threads", "all"}, {"--threads", "'all'"}},
                    ErrorCase{"TicksBeyond32Bits", {"--ticks", "2147483648"},
                              {"--ticks: '2147483648' is out of range: from 0 to 2147483647"}},
                    ErrorCase{"RunsFarBeyond", {"--ticks", "1", "--runs", "-99999999999"},
                              {"--runs: '-99999999999' is out of range: from 1 to 2147483647"}},
                    ErrorCase{"ThreadsBeyondTheBound", {"--ticks", "1", "--threads", "100000"},
                              {"--threads: '100000' is out of range: from 1 to "}},
                    ErrorCase{"TheoryWithState", {"--theory", "--state"}, {"--theory", "--state means nothing"}},
                    ErrorCase{"TheoryWithALength", {"--ticks", "3", "--theory"}, {"--theory", "--ticks"}},
                    ErrorCase{"ZeroTimeStep", {"--ticks", "1", "--dt", "0"}, {"--dt", "'0'", "not above zero"}},
                    ErrorCase{"NegativeTimeStep", {"--steps", "1", "--dt", "-1e-4"}, {"--dt", "'-1e-4'"}},
                    ErrorCase{"UnknownIntegrator", {"--ticks", "1", "--integrator", "rk4"},
                              {"--integrator", "'rk4'", "classic", "rkn4", "symplectic"}},
                    ErrorCase{"IntegratorInCapitals", {"--ticks", "1", "--integrator=Classic"}, {"--integrator", "'Classic'"}},
                    ErrorCase{"UnknownDrive", {"--ticks", "1", "--drive", "free"}, {"--drive", "'free'", "held", "exact"}},
                    ErrorCase{"SymplecticHeld", {"--ticks", "1", "--integrator", "symplectic"},
                              {"symplectic", "held", "exact drive only"}},
                    ErrorCase{"SymplecticWithFriction",
                              {"--ticks", "1", "--integrator", "symplectic", "--drive", "exact", "--friction", "0.1"},
                              {"symplectic", "frictionless", "0.1"}},
                    ErrorCase{"TimeAndTicks", {"--ticks", "1", "--time", "1"}, {"--ticks", "--time"}},
                    ErrorCase{"StepsAndTime", {"--time", "1", "--steps", "1"}, {"--steps", "--time"}},
                    ErrorCase{"NegativeTime", {"--time", "-0.5"}, {"--time", "'-0.5'"}},
                    ErrorCase{"TimeNotANumber", {"--time", "soon"}, {"--time", "'soon'"}},
                    ErrorCase{"InfiniteTime", {"--time", "inf"}, {"--time", "'inf'"}},
                    ErrorCase{"TimeBeyondTheTickCount", {"--time", "1e30"}, {"--time", "more ticks"}},
                    ErrorCase{"TheoryWithIntegrator", {"--theory", "--integrator", "rkn4"}, {"--theory", "--integrator"}},
                    ErrorCase{"UnknownEnds", {"--ticks", "1", "--ends", "driven-driven"},
                              {"--ends", "'driven-driven'", "FIRST-LAST", "ring"}},
                    ErrorCase{"OneEnd", {"--ticks", "1", "--ends", "free"}, {"--ends", "'free'"}},
                    ErrorCase{"EndsInCapitals", {"--ticks", "1", "--ends=Ring"}, {"--ends", "'Ring'"}},
                    ErrorCase{"RingOfTwo", {"--ticks", "1", "--ends", "ring", "--pendulums", "2"},
                              {"--ends ring", "at least 3 pendulums, not 2"}},
                    ErrorCase{"DriveAgainUndriven", {"--ticks", "1", "--ends", "fixed-free", "--drive-again-at", "1"},
                              {"--drive-again-at", "fixed-free"}},
                    ErrorCase{"KinkOffTheRing", {"--ticks", "1", "--ends", "ring", "--kink", "1.034:0"},
                              {"--kink", "1.034 m", "not on the ring", "up to 1.034 m"}},
                    ErrorCase{"KinkBeyondTheRowsEnd", {"--ticks", "1", "--kink", "1.01:0"},
                              {"--kink", "1.01 m", "not on the row"}},
                    ErrorCase{"TheoryWithEnds", {"--theory", "--ends", "ring"}, {"--theory", "--ends"}}),
                         CaseName<ErrorCase>);

// A video that cannot be made is refused before the run, with nothing
// written; so is one asked of a summary or a sweep, which write no course.
INSTANTIATE_TEST_SUITE_P(
    BadVideo, Refusal,
    testing::Values(ErrorCase{"UnknownExtension", {"--time", "1", "--video", "run.avi"}, {"--video", "'run.avi'", ".webm", ".gif"}},
                    ErrorCase{"NoExtension", {"--time", "1", "--video", "webm"}, {"--video", "'webm'", ".mp4"}},
                    ErrorCase{"EmptyVideoName", {"--time", "1", "--video="}, {"--video", "file name"}},
                    ErrorCase{"FpsZero", {"--time", "1", "--video", "a.webm", "--fps", "0"}, {"--fps", "'0'"}},
                    ErrorCase{"FpsBeyond", {"--time", "1", "--video", "a.webm", "--fps", "121"},
                              {"--fps: '121' is out of range: from 1 to 120"}},
                    ErrorCase{"SizeWithoutHeight", {"--time", "1", "--video", "a.webm", "--size", "1920"},
                              {"--size", "'1920'", "WIDTHxHEIGHT"}},
                    ErrorCase{"SizeTooSmall", {"--time", "1", "--video", "a.webm", "--size", "8x8"},
                              {"--size", "'8'", "16"}},
                    ErrorCase{"SizeTooLarge", {"--time", "1", "--video", "a.webm", "--size", "1920x10000"},
                              {"--size: '10000' is out of range: from 16 to 8192"}},
                    ErrorCase{"SizeNotNumbers", {"--time", "1", "--video", "a.webm", "--size", "wide x high"},
                              {"--size", "'wide'"}},
                    ErrorCase{"UnknownView", {"--time", "1", "--video", "a.webm", "--view", "wide"},
                              {"--view", "'wide'", "fit", "typed"}},
                    ErrorCase{"FpsWithoutVideo", {"--time", "1", "--fps", "25"}, {"--fps", "--video"}},
                    ErrorCase{"ViewWithoutVideo", {"--time", "1", "--view", "fit"}, {"--view", "--video"}},
                    ErrorCase{"FolderMissing", {"--time", "1", "--video", "/nonexistent-folder/a.webm"},
                              {"--video", "'/nonexistent-folder/a.webm'", "No such file or directory"}},
                    ErrorCase{"TheoryWithVideo", {"--theory", "--video", "a.webm"}, {"--theory", "--video"}},
                    ErrorCase{"VideoInASummary", {"--time", "1", "--summary", "--video", "a.webm"},
                              {"--video", "--summary", "--sweep"}},
                    ErrorCase{"SizeInASweep", {"--time", "1", "--sweep", "friction=0,0.1", "--size=64x64"},
                              {"--size", "--summary", "--sweep"}}),
    CaseName<ErrorCase>);

INSTANTIATE_TEST_SUITE_P(
    ModelRefuses, Refusal,
    testing::Values(ErrorCase{"OnePendulum", {"--ticks", "1", "--pendulums", "1"}, {"at least 2, not 1"}},
                    ErrorCase{"NegativeCount", {"--steps", "1", "--pendulums", "-5"}, {"at least 2, not -5"}},
                    ErrorCase{"ZeroSpacing", {"--ticks", "1", "--spacing", "0"}, {"spacing", "division by zero"}},
                    ErrorCase{"ChainTooLarge", {"--ticks", "1", "--pendulums", "2147483647"},
                              {"2147483647 pendulums", "memory"}},
                    ErrorCase{"ChainTooLargeInDouble", {"--ticks", "1", "--pendulums", "2147483647", "--precision", "double"},
                              {"2147483647 pendulums", "in double precision", "half"}},
                    ErrorCase{"ArmBeyondDouble", {"--ticks", "1", "--arm-length", "1e400", "--precision", "double"},
                              {"arm length", "1e+400", "double precision"}}),
                         CaseName<ErrorCase>);

} // namespace
