// soliton-run's integrators, drives and runs to a simulated time, against the
// model stepped in this process.

#include "model/engine.h"
#include "model/scheme.h"
#include "setup/setup.h"
#include "study/summaryfile.h"
#include "tests/support/csvtable.h"
#include "tests/io/setup/scratchdir.h"
#include "tests/support/process.h"
#include "text/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

using namespace soliton;

namespace {

struct SchemeCase {
    const char* Name;
    Precision Arithmetic;
    Scheme Method;
};

class SchemeCourse : public testing::TestWithParam<SchemeCase> {};

// The last row of a course of 40 steps is the row the engine reaches when
// stepped 40 times by the same scheme; the drive is on throughout, so the
// drive's own formula counts too.
TEST_P(SchemeCourse, IsTheEngineSteppedByThatScheme)
{
    const SchemeCase& c = GetParam();
    constexpr int Steps = 40;
    ChainParams params = DefaultChainParams();
    params.Count = 8;
    params.Mu = 0;
    const std::unique_ptr<Engine> engine = MakeEngine(c.Arithmetic);
    engine->Init(params);
    engine->SetScheme(c.Method);
    for (int i = 0; i < Steps; ++i)
        engine->Step();
    std::vector<long double> angles(8), velocities(8);
    engine->ReadRow(angles, velocities);

    const Finished done = RunSoliton({"--pendulums", "8", "--friction", "0", "--steps", std::to_string(Steps),
                                      "--precision", c.Arithmetic == Precision::Double ? "double" : "extended",
                                      "--integrator", IntegratorName(c.Method.Method), "--drive",
                                      DriveName(c.Method.DriveMode), "--state", "--exact"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const CsvTable table = ReadCsv(done.Out);
    ASSERT_EQ(table.Rows.size(), std::size_t{Steps + 1});
    const std::vector<long double>& last = table.Rows.back();
    const std::size_t phi = table.Header.size() - 16;
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(SameBits(last[phi + i], angles[i])) << "phi_" << i;
        EXPECT_TRUE(SameBits(last[phi + 8 + i], velocities[i])) << "omega_" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, SchemeCourse,
    testing::Values(SchemeCase{"ClassicHeld", Precision::Extended, {Integrator::Classic, Drive::Held}},
                    SchemeCase{"ClassicExact", Precision::Extended, {Integrator::Classic, Drive::Exact}},
                    SchemeCase{"Rkn4Held", Precision::Extended, {Integrator::Rkn4, Drive::Held}},
                    SchemeCase{"Rkn4Exact", Precision::Double, {Integrator::Rkn4, Drive::Exact}},
                    SchemeCase{"SymplecticExact", Precision::Extended, {Integrator::Symplectic, Drive::Exact}},
                    SchemeCase{"SymplecticExactDouble", Precision::Double, {Integrator::Symplectic, Drive::Exact}}),
    [](const testing::TestParamInfo<SchemeCase>& info) { return info.param.Name; });

// Each scheme moves the row its own way: a course that ignored the option
// would match the default one.
TEST(SchemeCourse, EverySchemeGivesItsOwnRow)
{
    std::vector<std::string> outs;
    for (const char* integrator : {"classic", "rkn4", "symplectic"}) {
        const Finished done = RunSoliton({"--pendulums", "8", "--friction", "0", "--steps", "20", "--integrator",
                                          integrator, "--drive", "exact", "--state", "--exact"});
        ASSERT_EQ(done.Status, 0) << done.Err;
        outs.push_back(done.Out);
    }
    EXPECT_NE(outs[0], outs[1]);
    EXPECT_NE(outs[1], outs[2]);
    EXPECT_NE(outs[0], outs[2]);
}

// A setup's scheme is the run's; --integrator and --drive override it.
TEST(SchemeCourse, TheSetupsSchemeIsTakenAndTheOptionsOverrideIt)
{
    const ScratchDir dir;
    soliton::Setup setup;
    for (std::size_t i = 0; i < setup.Texts.size(); ++i)
        setup.Texts[i] = ParameterFields[i].DefaultText;
    setup.Method = {Integrator::Rkn4, Drive::Exact};
    const std::string file = dir.Path("rkn4.json");
    WriteSetupFile(file, setup);
    const std::vector<std::string> row = {"--pendulums", "8", "--steps", "20", "--state", "--exact"};
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), row.begin(), row.end());
        const Finished done = RunSoliton(args);
        EXPECT_EQ(done.Status, 0) << done.Err;
        return done.Out;
    };
    EXPECT_EQ(run({"--setup", file}), run({"--integrator", "rkn4", "--drive", "exact"}));
    EXPECT_EQ(run({"--setup", file, "--integrator", "classic", "--drive", "held"}), run({}));
    EXPECT_EQ(run({"--drive", "held", "--setup", file}), run({"--integrator", "rkn4"}));
}

// A setup's ends are the run's; --ends overrides them. Each end does what it
// says in the course: a fixed end stays at its angle at rest, a free first
// end is not driven, a ring winds once round for a kink placed across its
// seam.
TEST(EndsCourse, TheSetupsEndsAreTakenAndEachEndHoldsAsItSays)
{
    const ScratchDir dir;
    soliton::Setup setup;
    for (std::size_t i = 0; i < setup.Texts.size(); ++i)
        setup.Texts[i] = ParameterFields[i].DefaultText;
    setup.Ends = {FirstEnd::Fixed, LastEnd::Fixed};
    const std::string file = dir.Path("fixed.json");
    WriteSetupFile(file, setup);
    const std::vector<std::string> row = {"--pendulums", "8", "--steps", "40", "--state", "--exact", "--kink",
                                          "0.16:0.5"};
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), row.begin(), row.end());
        const Finished done = RunSoliton(args);
        EXPECT_EQ(done.Status, 0) << done.Err;
        return done.Out;
    };
    const std::string fixed = run({"--setup", file});
    EXPECT_EQ(fixed, run({"--ends", "fixed-fixed"}));
    EXPECT_EQ(run({"--setup", file, "--ends", "driven-free"}), run({}));
    EXPECT_NE(fixed, run({}));

    // The end pendulums' angles and velocities in every row are those of the
    // first row, which the kink placed, and their velocities 0.
    const CsvTable table = ReadCsv(fixed);
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(table.Header.begin(), table.Header.end(), name) -
                                         table.Header.begin());
    };
    ASSERT_GE(table.Rows.size(), 2u);
    for (const char* name : {"phi_0", "phi_7", "omega_0", "omega_7"}) {
        const std::size_t c = column(name);
        ASSERT_LT(c, table.Header.size()) << name;
        for (std::size_t r = 1; r < table.Rows.size(); ++r)
            EXPECT_TRUE(SameBits(table.Rows[r][c], table.Rows[0][c])) << name << " row " << r;
    }
    EXPECT_EQ(table.Rows[0][column("omega_0")], 0);
    EXPECT_EQ(table.Rows[0][column("omega_7")], 0);
    EXPECT_NE(table.Rows.back()[column("phi_3")], table.Rows[0][column("phi_3")]);

    // Free at the first end: the row at rest stays at rest, whatever the
    // angular velocity.
    const Finished free = RunSoliton({"--ends", "free-free", "--angular-velocity", "3", "--pendulums", "5",
                                      "--steps", "10", "--state"});
    ASSERT_EQ(free.Status, 0) << free.Err;
    const CsvTable still = ReadCsv(free.Out);
    for (const std::vector<long double>& values : still.Rows)
        for (std::size_t c = 0; c < still.Header.size(); ++c)
            if (still.Header[c].starts_with("omega_") || still.Header[c].starts_with("phi_")) {
                EXPECT_EQ(values[c], 0) << still.Header[c];
            }
}

// With the reference ends, a kink placed on a row whose drive turns at 0
// rad/s starts the held drive all the same: the runner says so once, and
// only then.
TEST(EndsCourse, APlacedKinkAtZeroAngularVelocityIsSaidOnce)
{
    struct Case {
        std::vector<std::string> Args;
        bool Said;
    };
    const Case cases[] = {
        {{"--angular-velocity", "0", "--kink", "0.3:1", "--runs", "3"}, true},
        {{"--angular-velocity", "0", "--antikink", "0.3:1", "--antikink", "0.6:0"}, true},
        {{"--angular-velocity", "0", "--kink", "0.3:1", "--ends", "free-free"}, false},
        {{"--angular-velocity", "0", "--kink", "0.3:1", "--drive", "exact"}, false},
        {{"--angular-velocity", "0"}, false},
        {{"--kink", "0.3:1"}, false},
    };
    // A course, a summary and a sweep of three sets (said once for the
    // sweep, not once a set); --runs is the course's alone.
    const std::vector<std::vector<std::string>> forms = {
        {}, {"--summary"}, {"--sweep", "friction=0,0.05,0.1", "--jobs", "2"}};
    for (const std::vector<std::string>& form : forms) {
        for (const Case& c : cases) {
            if (!form.empty() && c.Args.back() == "3")
                continue;
            std::vector<std::string> args = c.Args;
            args.insert(args.end(), form.begin(), form.end());
            for (const char* arg : {"--ticks", "2"})
                args.push_back(arg);
            const Finished done = RunSoliton(args);
            ASSERT_EQ(done.Status, 0) << done.Err;
            const std::string note = "the first pendulum is still driven";
            const std::size_t at = done.Err.find(note);
            const std::string shown = (form.empty() ? "course" : form[0]) + ": " + c.Args[0] + " " + c.Args.back();
            EXPECT_EQ(at != std::string::npos, c.Said) << shown << ": " << done.Err;
            if (at != std::string::npos) {
                EXPECT_EQ(done.Err.find(note, at + 1), std::string::npos) << shown << " said twice: " << done.Err;
                EXPECT_TRUE(done.Err.starts_with("soliton-run: ")) << done.Err;
            }
        }
    }
    // A sweep says how many of its sets the note concerns.
    const Finished some = RunSoliton({"--angular-velocity", "0", "--kink", "0.3:1", "--sweep",
                                      "ends=driven-free,free-free", "--ticks", "2", "--jobs", "1"});
    ASSERT_EQ(some.Status, 0) << some.Err;
    EXPECT_TRUE(some.Err.starts_with("soliton-run: in 1 of the 2 sets run, with --angular-velocity 0 the first "
                                     "pendulum is still driven"))
        << some.Err;
}

// The summary names the ends, and a ring's charge is its winding.
TEST(EndsCourse, TheSummaryNamesTheEnds)
{
    const Finished done = RunSoliton({"--summary", "--pendulums", "40", "--angular-velocity", "0", "--ends", "ring",
                                      "--kink", "1.8:0.5", "--time", "0.1"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const std::size_t lineEnd = done.Out.find('\n');
    const std::vector<std::string> header = CsvFields(done.Out.substr(0, lineEnd));
    const std::vector<std::string> row = CsvFields(done.Out.substr(lineEnd + 1, done.Out.size() - lineEnd - 2));
    ASSERT_EQ(header.size(), row.size());
    EXPECT_EQ(header[header.size() - 5], "ends");
    EXPECT_EQ(row[row.size() - 5], "ring");
    const std::size_t charge =
        static_cast<std::size_t>(std::find(header.begin(), header.end(), "net-charge") - header.begin());
    ASSERT_LT(charge, row.size());
    EXPECT_EQ(row[charge], "1");
}

struct TimeCase {
    const char* Name;
    std::string Dt;
    std::string End;
    std::int64_t Steps; // the steps the run takes
};

class RunToTime : public testing::TestWithParam<TimeCase> {};

// Rows at every full tick of 300 steps, then one for the last, short tick;
// the run ends at the first step with t >= T - dt/2.
TEST_P(RunToTime, EndsAtTheFirstStepWithinHalfAStep)
{
    const TimeCase& c = GetParam();
    const Finished done = RunSoliton({"--pendulums", "5", "--dt", c.Dt, "--time", c.End, "--exact"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const CsvTable table = ReadCsv(done.Out);
    ASSERT_EQ(table.Header[1], "tick");
    const std::int64_t ticks = (c.Steps + 299) / 300;
    ASSERT_EQ(table.Rows.size(), static_cast<std::size_t>(ticks + 1));

    const std::unique_ptr<Engine> engine = MakeEngine(Precision::Extended);
    ChainParams params = DefaultChainParams();
    params.Count = 5;
    params.Dt = std::stold(c.Dt);
    engine->Init(params);
    for (std::int64_t tick = 1; tick <= ticks; ++tick) {
        for (std::int64_t k = (tick - 1) * 300; k < std::min(tick * 300, c.Steps); ++k)
            engine->Step();
        EXPECT_TRUE(SameBits(table.Rows[tick][2], engine->Time())) << "tick " << tick;
        EXPECT_EQ(table.Rows[tick][1], tick);
    }
    const long double end = std::stold(c.End);
    EXPECT_GE(engine->Time(), end - params.Dt / 2);
    if (c.Steps > 0) {
        EXPECT_LT(engine->Time() - params.Dt, end - params.Dt / 2) << "one step too many";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Times, RunToTime,
    testing::Values(TimeCase{"Zero", "0.001", "0", 0}, TimeCase{"BelowHalfAStep", "0.001", "0.0004", 0},
                    TimeCase{"AboveHalfAStep", "0.001", "0.0006", 1},
                    TimeCase{"OnATickBoundary", "0.0001", "0.06", 600},
                    TimeCase{"ShortLastTick", "0.0001", "0.0301", 301},
                    TimeCase{"BetweenSteps", "0.001", "0.3124", 312},
                    TimeCase{"JustPastHalfAStep", "0.001", "0.31251", 313}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.Name; });

// A summary of a run to a time ends there, and names its scheme.
TEST(RunToTime, SummaryEndsAtTheTimeAndNamesTheScheme)
{
    const Finished done = RunSoliton({"--summary", "--pendulums", "5", "--time", "0.05", "--integrator", "rkn4",
                                      "--drive", "exact"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const std::size_t lineEnd = done.Out.find('\n');
    const std::vector<std::string> header = CsvFields(done.Out.substr(0, lineEnd));
    const std::vector<std::string> row = CsvFields(done.Out.substr(lineEnd + 1, done.Out.size() - lineEnd - 2));
    ASSERT_EQ(header.size(), row.size());
    ASSERT_GE(header.size(), 7u);
    // integrator, drive, ends and start, then the kink's three figures
    EXPECT_EQ(header[header.size() - 7], "integrator");
    EXPECT_EQ(header[header.size() - 6], "drive");
    EXPECT_EQ(header[header.size() - 5], "ends");
    EXPECT_EQ(header[header.size() - 4], "start");
    EXPECT_EQ(header.back(), "leg-speed");
    EXPECT_EQ(row[row.size() - 7], "rkn4");
    EXPECT_EQ(row[row.size() - 6], "exact");
    EXPECT_EQ(row[row.size() - 5], "driven-free");
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == "end-time") {
            EXPECT_NEAR(std::stold(row[i]), 0.05L, 1e-12L);
        }
}

} // namespace
