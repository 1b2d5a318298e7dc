// soliton-run's state files: the options that go with them, and those
// refused.

#include "tests/io/setup/scratchdir.h"
#include "tests/support/csvtable.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// The last row of a course from its time on: a continued run counts its
// ticks afresh.
std::vector<long double> LastRowFromTime(const std::string& out)
{
    // Drops the first two columns, which a continued run counts afresh, and checks that the time
    // column comes right after them.
    const CsvTable table = ReadCsv(out);
    EXPECT_EQ(table.Header.at(2), "time");
    const std::vector<long double>& last = table.Rows.back();
    return {last.begin() + 2, last.end()};
}

} // namespace

// The options that a state sets, or that cannot be met, are refused before
// anything is written, naming what is wrong.
TEST(StateFileOptions, RefusesWhatCannotGoWithThem)
{
    ScratchDir dir;
    const std::string file = dir.Path("state.npz");
    // A state saved at 0.5 s, which the cases below start from.
    const Finished saved = RunSoliton({"--time", "0.5", "--save-state", file});
    ASSERT_EQ(saved.Status, 0) << saved.Err;
    // A file with the .npz name that is not a zip archive, for the "not a zip archive" case.
    WriteText(dir.Path("text.npz"), "no archive");
    // Each case runs on its own; says must appear in standard error.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--start-from", file, "--time", "1", "--dt", "0.001"}, "--dt cannot be given with it"},
        {{"--start-from", file, "--time", "1", "--precision", "double"}, "--precision cannot be given"},
        {{"--start-from", file, "--time", "1", "--integrator", "rkn4"}, "--integrator cannot be given"},
        {{"--setup", dir.Path("x.json"), "--start-from", file, "--time", "1"}, "--setup cannot be given"},
        {{"--start-from", file, "--time", "1", "--kink", "0.3:0"}, "--kink cannot be given"},
        {{"--start-from", file, "--time", "1", "--max-angle-mode"}, "--max-angle-mode cannot be given"},
        {{"--start-from", file, "--start-from", file, "--time", "1"}, "only once"},
        {{"--start-from", file, "--time", "1", "--drive-again-at", "0.2"}, "before the time of the state"},
        {{"--start-from", file, "--time", "1", "--save-state-at", "0.05:" + dir.Path("early.npz")},
         "--save-state-at: 0.05 s is before the time of the state started from, 0.5 s, so '" + dir.Path("early.npz") +
             "' would never be written"},
        {{"--time", "1", "--save-state-at", "1e400:" + file}, "the run ends at 1 s, before 1e+400 s"},
        {{"--time", "1", "--inertia", "-0.004875"},
         "--inertia: The moment of inertia is -0.004875 kg m^2: it cannot be negative"},
        {{"--time", "1", "--inertia", "-0.004875", "--summary"}, "it cannot be negative"},
        {{"--start-from", dir.Path("missing.npz"), "--time", "1"}, "no such file"},
        {{"--start-from", dir.Path("text.npz"), "--time", "1"}, "not a zip archive"},
        {{"--time", "1", "--save-state-at", "0.5"}, "T:FILE"},
        {{"--time", "1", "--save-state-at", "soon:" + file}, "not a valid floating point value"},
        {{"--time", "1", "--save-state-at", "-1:" + file}, "not a time a run can reach"},
        {{"--time", "1", "--save-state-at", "2:" + file}, "would never be written"},
        {{"--time", "1", "--save-state", dir.Path("no/such/folder.npz")}, "--save-state: cannot write"},
        {{"--theory", "--save-state", file}, "means nothing"},
        {{"--sweep", "dt=0.0001,0.0002", "--time", "1", "--save-state", file}, "a sweep makes many"},
        {{"--sweep", "dt=0.0001,0.0002", "--time", "1", "--start-from", file}, "a sweep makes many"},
    };
    // Every case must be refused with status 2 before anything reaches standard output.
    for (const auto& c : cases) {
        const Finished done = RunSoliton(c.args);
        EXPECT_EQ(done.Status, 2) << c.says << ": " << done.Err;
        EXPECT_EQ(done.Out, "") << c.says;
        EXPECT_NE(done.Err.find(c.says), std::string::npos) << done.Err;
    }
    // The message for an unreadable state must also name the file's path.
    EXPECT_NE(RunSoliton({"--start-from", dir.Path("text.npz"), "--time", "1"}).Err.find(dir.Path("text.npz")),
              std::string::npos);
}

// A save whose time the run never reaches is reported, not passed over.
TEST(StateFileOptions, ASaveNeverReachedFailsTheRun)
{
    ScratchDir dir;
    // Two ticks never reach 1 s; that is a failure after running (status 1), not a refusal of the
    // options (status 2).
    const Finished done = RunSoliton({"--ticks", "2", "--save-state-at", "1:" + dir.Path("late.npz")});
    EXPECT_EQ(done.Status, 1);
    EXPECT_NE(done.Err.find("was not written"), std::string::npos) << done.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("late.npz")));
    // The course is still written in full: the starting row and one row per tick.
    EXPECT_EQ(ReadCsv(done.Out).Rows.size(), 3u);
}

// A summary starts from a state and saves one, as a course does: the state
// it saves at 1 s is the row a course in one go ends on.
TEST(StateFileOptions, ASummaryStartsFromAStateAndSavesOne)
{
    ScratchDir dir;
    const std::string first = dir.Path("first.npz");
    const std::string second = dir.Path("second.npz");
    // A run from 0 to 0.5 s, then one from that state to 1 s, each a summary that saves its state.
    const Finished saving = RunSoliton({"--summary", "--time", "0.5", "--save-state", first});
    ASSERT_EQ(saving.Status, 0) << saving.Err;
    const Finished onward = RunSoliton({"--summary", "--start-from", first, "--time", "1", "--save-state", second});
    ASSERT_EQ(onward.Status, 0) << onward.Err;
    // --steps 0 with --state writes only the row held in the second state.
    const Finished fromSecond = RunSoliton({"--start-from", second, "--steps", "0", "--exact", "--state"});
    ASSERT_EQ(fromSecond.Status, 0) << fromSecond.Err;
    // The same chain run to 1 s in one go; --every 1000000 thins the course, and only its last row
    // is compared.
    const Finished whole = RunSoliton({"--time", "1", "--exact", "--state", "--every", "1000000"});
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    // Compared from the time column on, because the continued run's tick counts start again.
    EXPECT_EQ(LastRowFromTime(fromSecond.Out), LastRowFromTime(whole.Out));
}
