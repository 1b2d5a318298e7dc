// soliton-run --setup: a setup file gives the chain, and the command line's
// options override it wherever they stand, in both directions of the mode.

#include "tests/support/process.h"
#include "tests/io/setup/scratchdir.h"
#include "tests/io/setup/setupjson.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace soliton;

namespace {

// A setup whose two modes part after a few steps: the drive of max-angle mode
// ends within the first step, the full turn's does not.
SetupMembers ShortDrive()
{
    return SetupMembers::Valid()
        .Set("pendulums", "\"5\"")
        .Set("dt", "\"0.001\"")
        .Set("max-angle", "\"0.0005\"")
        .Set("friction", "\"0.1\"");
}

// The options that say on the command line what ShortDrive says.
const std::vector<std::string> ShortDriveOptions = {"--pendulums", "5", "--dt", "0.001", "--max-angle", "0.0005",
                                                    "--friction", "0.1"};

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Runs soliton-run for 4 steps with exact numbers and the arguments, and
// returns what it wrote; a failed run fails the test.
std::string ExactSteps(const std::vector<std::string>& args)
{
    const Finished done = RunSoliton(Join({"--steps", "4", "--exact"}, args));
    EXPECT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(done.Err, "");
    return done.Out;
}

TEST(SetupOption, TheTwoModesOfTheTestSetupWriteDifferentRows)
{
    EXPECT_NE(ExactSteps(Join(ShortDriveOptions, {"--max-angle-mode"})), ExactSteps(ShortDriveOptions));
}

struct Overriding {
    const char* Name;
    bool FileMaxAngle;                     // the check box in the file
    std::vector<std::string> Args;         // "FILE" in them stands for the file's path
    std::vector<std::string> SameAs;       // the command line without the file that must give the same rows
};

class SetupOverride : public testing::TestWithParam<Overriding> {};

TEST_P(SetupOverride, GivesTheRowsOfTheSameChainTypedOnTheCommandLine)
{
    const Overriding& c = GetParam();
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    WriteText(path, ShortDrive().Set("max-angle-mode", c.FileMaxAngle ? "true" : "false").Json());
    std::vector<std::string> args = c.Args;
    for (std::string& arg : args)
        if (const std::size_t file = arg.find("FILE"); file != std::string::npos)
            arg.replace(file, 4, path);
    EXPECT_EQ(ExactSteps(args), ExactSteps(Join(ShortDriveOptions, c.SameAs)));
}

INSTANTIATE_TEST_SUITE_P(
    Options, SetupOverride,
    testing::Values(
        Overriding{"FullTurnFile", false, {"--setup", "FILE"}, {}},
        Overriding{"MaxAngleFile", true, {"--setup=FILE"}, {"--max-angle-mode"}},
        Overriding{"FullTurnBeforeTheFile", true, {"--full-turn-mode", "--setup", "FILE"}, {}},
        Overriding{"FullTurnAfterTheFile", true, {"--setup", "FILE", "--full-turn-mode"}, {}},
        Overriding{"MaxAngleBeforeTheFile", false, {"--max-angle-mode", "--setup", "FILE"}, {"--max-angle-mode"}},
        Overriding{"MaxAngleAfterTheFile", false, {"--setup", "FILE", "--max-angle-mode"}, {"--max-angle-mode"}},
        Overriding{"FieldBeforeTheFile", false, {"--pendulums", "7", "--setup", "FILE"}, {"--pendulums", "7"}},
        Overriding{"FieldAfterTheFile", true, {"--setup", "FILE", "--dt", "0.002"}, {"--dt", "0.002", "--max-angle-mode"}}),
    [](const testing::TestParamInfo<Overriding>& info) { return std::string(info.param.Name); });

TEST(SetupOption, TheTwoPrecisionsOfTheTestSetupWriteDifferentRows)
{
    EXPECT_NE(ExactSteps(Join(ShortDriveOptions, {"--precision", "double"})),
              ExactSteps(Join(ShortDriveOptions, {"--precision", "extended"})));
}

struct EngineChoice {
    const char* Name;
    const char* FilePrecision;       // the file's precision; null for a file without the key
    std::vector<std::string> Args;   // "FILE" in them stands for the file's path
    std::vector<std::string> SameAs; // the command line without the file that must give the same rows
};

class SetupPrecision : public testing::TestWithParam<EngineChoice> {};

TEST_P(SetupPrecision, RunsTheEngineOfTheFileUnlessTheCommandLineNamesOne)
{
    const EngineChoice& c = GetParam();
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    SetupMembers members = ShortDrive();
    if (c.FilePrecision)
        members.Set("version", "2").Set("precision", std::string("\"") + c.FilePrecision + "\"");
    WriteText(path, members.Json());
    std::vector<std::string> args = c.Args;
    for (std::string& arg : args)
        if (arg == "FILE")
            arg = path;
    EXPECT_EQ(ExactSteps(args), ExactSteps(Join(ShortDriveOptions, c.SameAs)));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, SetupPrecision,
    testing::Values(
        EngineChoice{"VersionOneFile", nullptr, {"--setup", "FILE"}, {"--precision", "extended"}},
        EngineChoice{"ExtendedFile", "extended", {"--setup", "FILE"}, {"--precision", "extended"}},
        EngineChoice{"DoubleFile", "double", {"--setup", "FILE"}, {"--precision", "double"}},
        EngineChoice{"ExtendedBeforeTheFile", "double", {"--precision", "extended", "--setup", "FILE"},
                     {"--precision", "extended"}},
        EngineChoice{"DoubleAfterTheFile", "extended", {"--setup", "FILE", "--precision", "double"},
                     {"--precision", "double"}}),
    [](const testing::TestParamInfo<EngineChoice>& info) { return std::string(info.param.Name); });

struct BadSetup {
    const char* Name;
    std::string Content;           // the file's text; none for a file that is not there
    std::vector<std::string> Said; // each must appear in the message, besides the path
};

class SetupRefused : public testing::TestWithParam<BadSetup> {};

TEST_P(SetupRefused, WithExitStatusTwoAndAMessageNamingTheFile)
{
    const BadSetup& c = GetParam();
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    if (!c.Content.empty())
        WriteText(path, c.Content);
    const Finished done = RunSoliton({"--ticks", "1", "--pendulums", "3", "--setup", path});
    EXPECT_EQ(done.Status, 2);
    EXPECT_EQ(done.Out, "");
    EXPECT_TRUE(done.Err.starts_with("soliton-run: Cannot read the setup '" + path + "': ")) << done.Err;
    EXPECT_EQ(done.Err.find('\n'), done.Err.size() - 1) << "one line: " << done.Err;
    for (const std::string& said : c.Said)
        EXPECT_NE(done.Err.find(said), std::string::npos) << "'" << said << "' not in: " << done.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SetupRefused,
    testing::Values(BadSetup{"Missing", "", {"no such file"}}, BadSetup{"NotJson", "pendulums = 3", {"not JSON"}},
                    BadSetup{"Newer", SetupMembers::Valid().Set("version", "6").Json(), {"newer"}},
                    BadSetup{"OtherPrecision",
                             SetupMembers::Valid().Set("version", "2").Set("precision", "\"single\"").Json(),
                             {"\"precision\"", "\"single\""}},
                    // The command line's valid count does not excuse the file's bad one.
                    BadSetup{"BadCount", SetupMembers::Valid().Set("pendulums", "\"3.0\"").Json(),
                             {"\"pendulums\"", "'3.0'"}}),
    [](const testing::TestParamInfo<BadSetup>& info) { return std::string(info.param.Name); });

// A file that reads well but holds a chain the model refuses: the message
// names the file as well as the value, whether a course or a summary is asked.
TEST(SetupOption, ChainTheModelRefusesNamesTheFile)
{
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    for (const auto& [key, value, said] :
         {std::tuple{"pendulums", "0", "at least 2"}, std::tuple{"spacing", "0", "spacing"},
          std::tuple{"dt", "0", "the time step dt '0' s is not above zero"},
          std::tuple{"inertia", "-0.004875", "The moment of inertia is -0.004875 kg m^2: it cannot be negative"}})
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"--ticks", "1"}, std::vector<std::string>{"--ticks", "1", "--summary"}}) {
            SCOPED_TRACE(std::string(key) + " " + command.back());
            WriteText(path, SetupMembers::Valid().Set(key, "\"" + std::string(value) + "\"").Json());
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--setup", path});
            const Finished done = RunSoliton(args);
            EXPECT_EQ(done.Status, 2);
            EXPECT_EQ(done.Out, "");
            EXPECT_TRUE(done.Err.starts_with("soliton-run: Cannot run the setup '" + path + "': ")) << done.Err;
            EXPECT_NE(done.Err.find(said), std::string::npos) << done.Err;
        }
}

} // namespace
