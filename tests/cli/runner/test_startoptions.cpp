// soliton-run's starts (--breather, --normal-mode, --wave-packet, --thermal,
// --profile), seen from outside: the row they give, their refusals, and the
// studies over them.

#include "tests/support/csvtable.h"
#include "tests/support/process.h"
#include "model/engine.h"
#include "play/kinkinsert.h"
#include "start/startstate.h"
#include "study/summaryfile.h"
#include "setup/setup.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace soliton;

namespace {

// Writes text byte for byte to a file in the system's temporary folder and returns its path;
// callers remove the file themselves when they are done with it.
std::string TempFile(const std::string& name, const std::string& text)
{
    // The process id in the name keeps two test processes running at once from writing over each
    // other's files.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("runner-start-" + std::to_string(getpid()) + "-" + name)).string();
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The row right after the reset, angles then velocities, of --state output.
std::vector<long double> FirstRow(const CsvTable& table, std::size_t row, std::int32_t count)
{
    // Takes the last 2 * count columns of the row, whatever precedes them: with count 30 and a
    // header of H columns, columns H - 60 to H - 1, angles first, then velocities.
    const std::size_t end = table.Header.size();
    return {table.Rows[row].begin() + static_cast<std::ptrdiff_t>(end - 2 * static_cast<std::size_t>(count)),
            table.Rows[row].end()};
}

// The row after the reset is the start library's, bit for bit: the profile
// first wherever it stands on the line, then the others in their order, then
// the kinks; a second run starts from the same row.
TEST(StartOptions, PutTheLibrarysRowBeforeTheKinksAtEveryReset)
{
    // Thirty lines under the header, one per pendulum to match --pendulums 30; pendulum j gets
    // angle 0.01 j and velocity -0.02 j.
    std::string profileText = "angle,angular_velocity\n";
    for (int j = 0; j < 30; ++j)
        profileText += std::to_string(0.01 * j) + "," + std::to_string(-0.02 * j) + "\n";
    const std::string profile = TempFile("row.csv", profileText);
    // The options are deliberately out of the library's order: the kink comes first and the
    // profile fourth, yet the expected row below applies the profile first and the kink last.
    const Finished done = RunSoliton({"--pendulums", "30", "--angular-velocity", "0", "--steps", "2", "--runs", "2",
                                      "--state", "--exact", "--kink", "0.3:0.2", "--breather", "9:0.7:-0.4",
                                      "--thermal", "0.002:11", "--profile", profile, "--wave-packet",
                                      "0.5:0.2:15:0.01"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const CsvTable table = ReadCsv(done.Out);
    // Two runs of two steps each give three rows per run (the reset row and one per step), so rows
    // 0 and 3 are the two resets.
    ASSERT_EQ(table.Rows.size(), 6u);

    // The expected row is built in this process on an extended-precision engine with the same
    // count and zero angular velocity, every other parameter left at its default.
    ChainParams params = DefaultChainParams();
    params.Count = 30;
    params.AngularVelocity = 0;
    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    engine->Init(params);
    const ModeEnds ends = EndsOfRow();
    // The profile goes first although it stands fourth on the command line; the other starts
    // follow in their command-line order.
    ApplyStart(*engine, ends, ParseStart("profile", profile));
    ApplyStart(*engine, ends, BreatherPlacement{9, 0.7L, -0.4L});
    ApplyStart(*engine, ends, ThermalPlacement{0.002L, 11});
    ApplyStart(*engine, ends, WavePacketPlacement{0.5L, 0.2L, 15, 0.01L});
    // The kink is inserted after every start, so it lands on the row the starts have made.
    InsertKink(*engine, {Twist::Kink, 0.3L, 0.2L});
    const std::vector<long double> first = FirstRow(table, 0, 30);
    for (std::int32_t i = 0; i < 30; ++i) {
        // Compared bit for bit rather than within a tolerance, so applying the starts in another
        // order shows up as a failure.
        EXPECT_TRUE(SameBits(first[static_cast<std::size_t>(i)], engine->Angle(i))) << "phi_" << i;
        EXPECT_TRUE(SameBits(first[static_cast<std::size_t>(30 + i)], engine->AngularVelocity(i))) << "omega_" << i;
    }
    // The second run's reset must rebuild exactly the first run's starting row.
    EXPECT_EQ(FirstRow(table, 3, 30), first) << "the second run's reset";
    std::remove(profile.c_str());
}

// A refused command: Args go after --ticks 1, and Message must appear somewhere in standard error.
struct Refused {
    std::vector<std::string> Args;
    std::string Message;
};

// Each refusal exits with status 2, writes nothing on standard output and
// names the option.
TEST(StartOptions, RefuseWhatCannotStartWithTheOptionNamed)
{
    // The short profile holds 2 pendulums against the default row's 22; the bad one has 'x' as the
    // angular velocity on its second line.
    const std::string shortProfile = TempFile("short.csv", "0,0\n0,0\n");
    const std::string badProfile = TempFile("bad.csv", "0,0\n0,x\n");
    const Refused cases[] = {
        {{"--breather", "13.6:0.5"}, "soliton-run: --breather: The breather's frequency 13.6 rad/s is not inside the gap"},
        {{"--breather", "9"}, "soliton-run: --breather: write the breather as FREQ:X0 or FREQ:X0:V"},
        {{"--breather", "9:0.5:2.5"}, "--breather: The breather's speed 2.5 m/s must be below the wave speed"},
        {{"--angular-velocity", "0", "--normal-mode", "22:0.05"}, "--normal-mode: The mode number 22 is not one of this row's 1 to 21"},
        {{"--normal-mode", "2:0.05"}, "--normal-mode: A normal mode needs the first pendulum held still"},
        {{"--wave-packet", "0.5:0:10:0.1"}, "--wave-packet: The wave packet's width 0 m must be above 0"},
        {{"--thermal", "-1:3"}, "--thermal: The thermal energy k_B T -1 J must be 0 or more"},
        {{"--thermal", "1:x"}, "--thermal: the seed 'x' is not a whole number"},
        {{"--profile", shortProfile}, "--profile: The profile '" + shortProfile + "' holds 2 pendulums, but the row has 22"},
        {{"--profile", badProfile}, "--profile: Cannot read the profile '" + badProfile + "': line 2: the angular velocity 'x'"},
        {{"--profile", shortProfile, "--profile", shortProfile}, "--profile can be given only once"},
        {{"--theory", "--thermal", "1:1"}, "--theory runs nothing, so --thermal means nothing with it"},
    };
    for (const Refused& c : cases) {
        std::vector<std::string> args = {"--ticks", "1"};
        // The --theory case runs without --ticks 1, so the only options that meet --theory are the
        // ones listed.
        if (c.Args.front() == "--theory")
            args.clear();
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const Finished done = RunSoliton(args);
        EXPECT_EQ(done.Status, 2) << c.Message;
        EXPECT_EQ(done.Out, "") << c.Message;
        EXPECT_NE(done.Err.find(c.Message), std::string::npos) << done.Err;
    }
    std::remove(shortProfile.c_str());
    std::remove(badProfile.c_str());
}

// A sweep over a start's values: each set's row is the summary of the run with
// that value in the option, and the start column says which start it was.
TEST(StartSweeps, EachSetIsTheRunWithItsValue)
{
    // The base run's breather (9:0.9) and thermal seed (5) are what the sweeps below replace.
    const std::vector<std::string> base = {"--pendulums", "40", "--angular-velocity", "0", "--ticks", "3",
                                           "--exact", "--breather", "9:0.9", "--thermal", "0.0001:5"};
    std::vector<std::string> sweep = base;
    // Two values for each of two sweeps give 4 sets; the seed 18446744073709551615 is 2^64 - 1, so
    // it checks that the largest unsigned 64-bit seed comes through whole.
    for (const char* arg : {"--sweep", "breather-frequency=8,12", "--sweep", "seed=1,18446744073709551615",
                            "--jobs", "2"})
        sweep.emplace_back(arg);
    const Finished done = RunSoliton(sweep);
    ASSERT_EQ(done.Status, 0) << done.Err;
    // The frequency varies slowest and the seed fastest, and the start column writes the breather
    // with its speed spelled out, so 9:0.9 becomes 8:0.9:0.
    const std::vector<std::string> starts = {"breather=8:0.9:0;thermal=0.0001:1",
                                             "breather=8:0.9:0;thermal=0.0001:18446744073709551615",
                                             "breather=12:0.9:0;thermal=0.0001:1",
                                             "breather=12:0.9:0;thermal=0.0001:18446744073709551615"};
    std::vector<std::string> lines;
    // Cuts the output at each newline; a header and one line per set make 5 lines.
    for (std::size_t from = 0; from < done.Out.size();) {
        const std::size_t end = done.Out.find('\n', from);
        lines.push_back(done.Out.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t set = 1; set <= 4; ++set) {
        const std::vector<std::string> fields = CsvFields(lines[set]);
        ASSERT_GE(fields.size(), 4u);
        // The start column is the fourth from the end, just before the kink's three figures.
        EXPECT_EQ(fields[fields.size() - 4], starts[set - 1]) << "start, before the kink's three figures";
        const std::string& start = starts[set - 1];
        const std::size_t semicolon = start.find(';');
        // "breather=" and ";thermal=" are each 9 characters long:
        // "breather=8:0.9:0;thermal=0.0001:1" yields "8:0.9:0" and "0.0001:1".
        std::vector<std::string> alone = {"--pendulums", "40", "--angular-velocity", "0", "--ticks", "3", "--exact",
                                          "--summary", "--breather", start.substr(9, semicolon - 9), "--thermal",
                                          start.substr(semicolon + 9)};
        const Finished one = RunSoliton(alone);
        ASSERT_EQ(one.Status, 0) << one.Err;
        // The sweep line without its first field must equal the lone --summary run's output
        // without its header line.
        EXPECT_EQ(lines[set].substr(lines[set].find(',') + 1) + "\n", one.Out.substr(one.Out.find('\n') + 1));
    }
    // A sweep over a normal-mode value is refused when --normal-mode is not given.
    const Finished missing = RunSoliton({"--ticks", "1", "--sweep", "mode-amplitude=0.1,0.2"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("--sweep mode-amplitude varies a value of --normal-mode, so give --normal-mode exactly "
                               "once among the options, not 0 times"),
              std::string::npos)
        << missing.Err;
}

// A setup's starts are run as if given on the command line; starts given
// there take their place; a start of the setup the row refuses names the
// setup.
TEST(StartOptions, ComeFromTheSetupUnlessGiven)
{
    // The setup holds every parameter's default text, so only its starts differ from a bare
    // command line.
    soliton::Setup setup;
    for (std::size_t i = 0; i < setup.Texts.size(); ++i)
        setup.Texts[i] = ParameterFields[i].DefaultText;
    setup.Starts = {"thermal=0.001:9", "breather=9:0.5"};
    // The empty text only creates the path; WriteSetupFile then writes the setup into it.
    const std::string path = TempFile("setup.json", "");
    WriteSetupFile(path, setup);
    // --steps 0 with --state writes only the starting row, so each comparison is about the starts
    // alone.
    const std::vector<std::string> run = {"--steps", "0", "--state", "--exact", "--angular-velocity", "0"};
    const auto rowOf = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = run;
        args.insert(args.end(), extra.begin(), extra.end());
        const Finished done = RunSoliton(args);
        EXPECT_EQ(done.Status, 0) << done.Err;
        return done.Out;
    };
    // The setup's starts must act exactly like the same starts given on the command line, in the
    // same order.
    EXPECT_EQ(rowOf({"--setup", path}), rowOf({"--thermal", "0.001:9", "--breather", "9:0.5"}));
    // A start given on the command line replaces all of the setup's starts: the setup's thermal
    // start is gone too, since the expected row has only the breather.
    EXPECT_EQ(rowOf({"--setup", path, "--breather", "10:0.3"}), rowOf({"--breather", "10:0.3"}));

    // A centre of 5 m lies off the row, and the refusal must name both the setup's path and the
    // option.
    setup.Starts = {"breather=9:5"};
    WriteSetupFile(path, setup);
    const Finished refused = RunSoliton({"--steps", "0", "--setup", path});
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find("Cannot run the setup '" + path + "': --breather: The breather's centre 5 m is not on the row"),
              std::string::npos)
        << refused.Err;
    std::remove(path.c_str());
}

} // namespace
