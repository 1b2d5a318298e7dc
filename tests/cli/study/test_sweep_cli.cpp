// soliton-run --sweep as a user runs it: rows that do not depend on how the
// sets are shared out, faults kept to their rows, interruption and resumption,
// merged shares, and the sweeps it refuses.

#include "tests/cli/study/liverun.h"
#include "tests/support/process.h"
#include "study/summaryfile.h"
#include "model/engine.h"
#include "model/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// Six sets of tiny runs: angular-velocity 1, 2, 3, each with friction 0 and 0.2.
const std::vector<std::string> SixSets = {"--ticks",  "2",     "--pendulums", "5",   "--exact",
                                          "--sweep",  "angular-velocity=1:3:3", "--sweep", "friction=0,0.2"};

// A row without its last three fields, the kink's figures, which are numbers.
std::string WithoutKinkFigures(const std::string& row)
{
    // Walks back over the last three commas and cuts at the third: "1,ok,,x,y,z" becomes "1,ok,".
    // With fewer than three commas rfind gives npos and the whole row comes back.
    std::size_t end = row.size();
    for (int i = 0; i < 3 && end != std::string::npos; ++i)
        end = row.rfind(',', end - 1);
    return end == std::string::npos ? row : row.substr(0, end);
}

// Appends more to the copy of args it was given.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    // getline drops each newline, so lines come back without it; a last line lacking one is still
    // returned.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The set of each row, after the header.
std::vector<std::int64_t> SetsOf(const std::string& text)
{
    std::vector<std::int64_t> sets;
    const std::vector<std::string> lines = Lines(text);
    // The set is the first field, read as an integer; stoll throws if it is not one.
    for (std::size_t i = 1; i < lines.size(); ++i)
        sets.push_back(std::stoll(lines[i].substr(0, lines[i].find(','))));
    return sets;
}

// A row without its set, which is what the same run's --summary writes.
std::string WithoutSet(const std::string& row)
{
    // Everything after the first comma; a row with no comma comes back whole, since npos + 1 is 0.
    return row.substr(row.find(',') + 1);
}

std::string TempPath(const std::string& name)
{
    // All files of this suite go in googletest's temporary folder under one prefix.
    return testing::TempDir() + "study_sweep_" + name;
}

std::string Saved(const std::string& name, const std::string& text)
{
    const std::string path = TempPath(name);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class Sweep : public testing::Test {
protected:
    // The whole sweep of SixSets, run once for every test of the suite.
    static const Finished& Whole()
    {
        // A function-local static: the first test to call it runs the sweep, and later tests of
        // the same process reuse the result. One job gives the output every other job count must
        // reproduce.
        static const Finished whole = RunSoliton(With(SixSets, {"--jobs", "1"}));
        return whole;
    }
};

TEST_F(Sweep, RowsAreEachSetsOwnSummaryWhateverTheJobs)
{
    ASSERT_EQ(Whole().Status, 0) << Whole().Err;
    EXPECT_EQ(Whole().Err, "");
    // Sets are numbered from 1 in the order of the sweep's product.
    EXPECT_EQ(SetsOf(Whole().Out), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    for (const char* jobs : {"2", "3", "6"}) {
        const Finished done = RunSoliton(With(SixSets, {"--jobs", jobs}));
        EXPECT_EQ(done.Status, 0) << done.Err;
        // The whole output, byte for byte, must not depend on how many runs go at once.
        EXPECT_EQ(done.Out, Whole().Out) << jobs << " jobs";
    }

    const std::vector<std::string> rows = Lines(Whole().Out);
    const char* velocities[] = {"1", "2", "3"};
    const char* frictions[] = {"0", "0.2"};
    // The last --sweep varies fastest: set 4 is velocities[(4-1)/2] = "2" with frictions[(4-1)%2]
    // = "0.2".
    for (std::size_t set = 1; set <= 6; ++set) {
        const Finished alone = RunSoliton({"--summary", "--ticks", "2", "--pendulums", "5", "--exact",
                                           "--angular-velocity", velocities[(set - 1) / 2], "--friction",
                                           frictions[(set - 1) % 2]});
        ASSERT_EQ(alone.Status, 0) << alone.Err;
        // The sweep's header is the summary header with a set column in front.
        EXPECT_EQ("set," + Lines(alone.Out)[0], rows[0]);
        EXPECT_EQ(WithoutSet(rows[set]), Lines(alone.Out)[1]) << "set " << set;
    }
}

TEST_F(Sweep, SharesTogetherAreTheWholeSweepEachSetOnce)
{
    ASSERT_EQ(Whole().Status, 0);
    // With K = 4, share i holds sets i, i + 4, and so on: share 1 is {1, 5}, share 2 is {2, 6},
    // shares 3 and 4 one set each; together each of the six appears once.
    constexpr int K = 4;
    std::vector<std::string> paths;
    std::vector<std::int64_t> seen;
    for (int i = 1; i <= K; ++i) {
        const Finished share = RunSoliton(With(SixSets, {"--part", std::to_string(i) + "/" + std::to_string(K)}));
        ASSERT_EQ(share.Status, 0) << share.Err;
        std::vector<std::int64_t> expected;
        for (std::int64_t set = i; set <= 6; set += K)
            expected.push_back(set);
        EXPECT_EQ(SetsOf(share.Out), expected) << "share " << i;
        seen.insert(seen.end(), expected.begin(), expected.end());
        paths.push_back(Saved("share" + std::to_string(i) + ".csv", share.Out));
    }
    std::vector<std::string> merge = {"--merge"};
    // The shares are given to --merge last first, so it must order rows by set rather than by
    // file.
    merge.insert(merge.end(), paths.rbegin(), paths.rend());
    const Finished merged = RunSoliton(merge);
    ASSERT_EQ(merged.Status, 0) << merged.Err;
    EXPECT_EQ(merged.Out, Whole().Out);
}

// A sweep over the schemes gives one row per scheme, named in its columns,
// each the summary of a run by that scheme alone; a sweep over the drives
// likewise.
TEST(SchemeSweep, GivesOneRowPerSchemeAsItsOwnSummary)
{
    // For each sweep: its arguments, the options that pick each of its sets alone, and the
    // integrator, drive and ends each row must name.
    const struct {
        std::vector<std::string> Sweep;
        std::vector<std::vector<std::string>> Options; // of each set, in order
        std::vector<std::string> Named;                // integrator,drive,ends of each set
    } cases[] = {
        {{"--drive", "exact", "--sweep", "integrator=classic,rkn4,symplectic"},
         {{"--drive", "exact", "--integrator", "classic"},
          {"--drive", "exact", "--integrator", "rkn4"},
          {"--drive", "exact", "--integrator", "symplectic"}},
         {"classic,exact,driven-free", "rkn4,exact,driven-free", "symplectic,exact,driven-free"}},
        {{"--integrator", "rkn4", "--sweep", "drive=held,exact"},
         {{"--integrator", "rkn4", "--drive", "held"}, {"--integrator", "rkn4", "--drive", "exact"}},
         {"rkn4,held,driven-free", "rkn4,exact,driven-free"}},
        {{"--angular-velocity", "0", "--kink", "0.1:0.5", "--sweep", "ends=ring,free-free,fixed-fixed"},
         {{"--angular-velocity", "0", "--kink", "0.1:0.5", "--ends", "ring"},
          {"--angular-velocity", "0", "--kink", "0.1:0.5", "--ends", "free-free"},
          {"--angular-velocity", "0", "--kink", "0.1:0.5", "--ends", "fixed-fixed"}},
         {"classic,held,ring", "classic,held,free-free", "classic,held,fixed-fixed"}},
    };
    // Thirty steps of six frictionless pendulums with --exact, the same for every sweep and every
    // single run compared.
    const std::vector<std::string> base = {"--steps", "30", "--pendulums", "6", "--friction", "0", "--exact"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sweep.back());
        const Finished done = RunSoliton(With(With(base, c.Sweep), {"--jobs", "2"}));
        ASSERT_EQ(done.Status, 0) << done.Err;
        const std::vector<std::string> rows = Lines(done.Out);
        ASSERT_EQ(rows.size(), c.Options.size() + 1);
        EXPECT_TRUE(rows[0].ends_with(",ended,warning,integrator,drive,ends,start,kink-position,stop-time,leg-speed"))
            << rows[0];
        for (std::size_t i = 0; i < c.Options.size(); ++i) {
            // The start column follows: the kink placed, where one is.
            EXPECT_NE(rows[i + 1].find(",ok,," + c.Named[i] + ","), std::string::npos) << rows[i + 1];
            // Each row without its set must equal the second line of a --summary run with that
            // set's options alone.
            const Finished alone = RunSoliton(With(With(base, c.Options[i]), {"--summary"}));
            ASSERT_EQ(alone.Status, 0) << alone.Err;
            EXPECT_EQ(WithoutSet(rows[i + 1]), Lines(alone.Out)[1]);
        }
        const std::vector<std::string> header = CsvFields(rows[0]);
        // Adjacent sets must differ in final energy, so each swept choice really changed the run.
        const std::size_t energy = static_cast<std::size_t>(
            std::find(header.begin(), header.end(), "final-energy") - header.begin());
        ASSERT_LT(energy, header.size());
        for (std::size_t i = 2; i < rows.size(); ++i)
            EXPECT_NE(CsvFields(rows[i])[energy], CsvFields(rows[i - 1])[energy]) << "sets " << i - 1 << " and " << i;
    }
}

TEST_F(Sweep, AFaultingSetLeavesTheOthersRowsAsTheyAre)
{
    const std::vector<std::string> base = {"--ticks", "2", "--pendulums", "5", "--jobs", "2"};
    // The middle of three masses, 1e4900, faults; the sound sweep has only the other two, so its
    // set 2 matches the faulty sweep's set 3.
    const Finished faulty = RunSoliton(With(base, {"--sweep", "mass=0.5,1e4900,0.6"}));
    const Finished sound = RunSoliton(With(base, {"--sweep", "mass=0.5,0.6"}));
    EXPECT_EQ(faulty.Status, 1);
    EXPECT_EQ(faulty.Err, "soliton-run: 1 of 3 runs did not end ok; their rows say why\n");
    ASSERT_EQ(sound.Status, 0) << sound.Err;
    const std::vector<std::string> rows = Lines(faulty.Out);
    const std::vector<std::string> soundRows = Lines(sound.Out);
    ASSERT_EQ(rows.size(), 4u);
    // Set numbers differ between the two sweeps, so rows are compared without them.
    EXPECT_EQ(WithoutSet(rows[1]), WithoutSet(soundRows[1]));
    EXPECT_EQ(WithoutSet(rows[3]), WithoutSet(soundRows[2]));
    EXPECT_TRUE(rows[2].starts_with("2,")) << rows[2];
    // The faulted set keeps its place and number; its ended field holds the fault, followed by an
    // empty warning, the default integrator, drive and ends and an empty start, with the kink
    // figures stripped.
    EXPECT_TRUE(WithoutKinkFigures(rows[2]).ends_with(",Floating point overflow in tick 1,,classic,held,driven-free,"))
        << rows[2];
}

TEST_F(Sweep, ACombinationTheModelRefusesGetsTheRefusalInItsRow)
{
    // Each value alone is fine; together they overflow the band coupling.
    const Finished done = RunSoliton({"--ticks", "1", "--pendulums", "4", "--sweep", "prestression=3.7,1e4000",
                                      "--sweep", "spacing=0.05,1e-4000"});
    EXPECT_EQ(done.Status, 1);
    const SummaryFile file = ReadSummaryFile(Saved("refused.csv", done.Out));
    // Two sweeps of two values give four sets, spacing varying fastest; only set 4 pairs 1e4000
    // with 1e-4000, and set 1 ends ok.
    ASSERT_EQ(file.Rows.size(), 4u);
    // Set 1 ends ok with no warning, the default schemes and ends, and empty start and kink
    // figures.
    EXPECT_TRUE(file.Rows[0].Line.ends_with(",ok,,classic,held,driven-free,,,,")) << file.Rows[0].Line;
    const std::vector<std::string> refused = CsvFields(file.Rows[3].Line);
    ASSERT_GE(refused.size(), 10u);
    // ended, warning, integrator, drive, ends and start, then the kink's three
    const std::size_t ended = refused.size() - 9;
    EXPECT_EQ(refused[ended], "The band coupling, prestression / spacing, cannot be formed: Floating point overflow");
    EXPECT_EQ(refused[ended - 1], "") << "no end time for a run that never started";
    EXPECT_EQ(refused[ended + 1], "") << "no warning";
    EXPECT_EQ(refused[ended + 2], "classic");
    EXPECT_EQ(refused[ended + 3], "held");
    EXPECT_EQ(refused[ended + 4], "driven-free");
    EXPECT_EQ(refused[ended + 5], "") << "no start beyond rest";
    for (std::size_t i = ended + 6; i < refused.size(); ++i)
        EXPECT_EQ(refused[i], "") << "no kink figures for a run that never started: field " << i;
}

TEST_F(Sweep, ResumeRunsExactlyTheSetsTheEarlierOutputLacks)
{
    ASSERT_EQ(Whole().Status, 0);
    // An earlier output with sets 1, 4 and 5, as an interrupted sweep leaves.
    const std::vector<std::string> rows = Lines(Whole().Out);
    // Row i of Lines is set i, as row 0 is the header, so this keeps sets 1, 4 and 5.
    const std::string earlier = Saved("earlier.csv", rows[0] + "\n" + rows[1] + "\n" + rows[4] + "\n" + rows[5] + "\n");
    const Finished rest = RunSoliton(With(SixSets, {"--resume", earlier}));
    ASSERT_EQ(rest.Status, 0) << rest.Err;
    EXPECT_EQ(SetsOf(rest.Out), (std::vector<std::int64_t>{2, 3, 6}));

    const Finished merged = RunSoliton({"--merge", earlier, Saved("rest.csv", rest.Out)});
    ASSERT_EQ(merged.Status, 0) << merged.Err;
    // The earlier output and the rest, merged, rebuild the whole sweep.
    EXPECT_EQ(merged.Out, Whole().Out);

    const Finished nothingLeft = RunSoliton(With(SixSets, {"--resume", Saved("merged.csv", merged.Out)}));
    ASSERT_EQ(nothingLeft.Status, 0) << nothingLeft.Err;
    // With every set present, resuming writes the header alone.
    EXPECT_EQ(nothingLeft.Out, rows[0] + "\n");
}

// Outputs of earlier versions, made before the warning column (their rows
// end with ended), before the integrator and drive (their rows end with
// warning), before the ends (their rows end with drive) or before the start
// (their rows end with ends), still merge with a newer one and are resumed:
// their rows read as having no warning, as stepped by classic with the held
// drive, as run on driven-free rows and with no start beyond rest.
TEST_F(Sweep, OutputsWithoutTheNewerColumnsMergeAndResume)
{
    ASSERT_EQ(Whole().Status, 0);
    const std::vector<std::string> rows = Lines(Whole().Out);
    ASSERT_TRUE(rows[0].ends_with(",ended,warning,integrator,drive,ends,start,kink-position,stop-time,leg-speed"));
    struct Older {
        const char* Name;
        std::string HeaderEnd; // what the older header lacks
        std::string RowEnd;    // what its rows lack
    };
    const std::string kink = ",kink-position,stop-time,leg-speed";
    // Each case cuts the newer columns off the header and off rows 1 and 2; RowEnd is exactly what
    // those rows held there in the newer output, so reading the older file with these defaults
    // must give back the same rows.
    for (const Older& c :
         {Older{"before-warning", ",warning,integrator,drive,ends,start" + kink, ",,classic,held,driven-free,,,,"},
          Older{"before-integrator", ",integrator,drive,ends,start" + kink, ",classic,held,driven-free,,,,"},
          Older{"before-ends", ",ends,start" + kink, ",driven-free,,,,"}, Older{"before-start", ",start" + kink, ",,,,"},
          Older{"before-kink-position", kink, ",,,"}}) {
        SCOPED_TRACE(c.Name);
        const auto cut = [](const std::string& line, const std::string& end) {
            EXPECT_TRUE(line.ends_with(end)) << line;
            return line.substr(0, line.size() - end.size());
        };
        const std::string earlier = Saved(std::string(c.Name) + ".csv", cut(rows[0], c.HeaderEnd) + "\n" +
                                                                            cut(rows[1], c.RowEnd) + "\n" +
                                                                            cut(rows[2], c.RowEnd) + "\n");
        const Finished rest = RunSoliton(With(SixSets, {"--resume", earlier}));
        ASSERT_EQ(rest.Status, 0) << rest.Err;
        // Sets 1 and 2 count as done despite their shorter rows.
        EXPECT_EQ(SetsOf(rest.Out), (std::vector<std::int64_t>{3, 4, 5, 6}));
        const Finished merged = RunSoliton({"--merge", earlier, Saved("newer.csv", rest.Out)});
        ASSERT_EQ(merged.Status, 0) << merged.Err;
        // The merge writes the older rows in the newer layout, since its output equals the whole
        // sweep's.
        EXPECT_EQ(merged.Out, Whole().Out);
    }
}

// A run that blows up runs on to its end, its row ok but warned.
TEST_F(Sweep, UnstableSetIsWarnedInItsRow)
{
    // Of the two steps only 0.5 blows up; both rows still end ok.
    const Finished done = RunSoliton({"--ticks", "20", "--sweep", "dt=0.0001,0.5"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const SummaryFile file = ReadSummaryFile(Saved("unstable.csv", done.Out));
    ASSERT_EQ(file.Rows.size(), 2u);
    EXPECT_TRUE(file.Rows[0].Line.ends_with(",ok,,classic,held,driven-free,,,,")) << file.Rows[0].Line;
    const std::vector<std::string> unstable = CsvFields(file.Rows[1].Line);
    ASSERT_GE(unstable.size(), 9u);
    // ended is nine fields from the end and warning eight, with integrator, drive, ends, start and
    // the kink's three after them.
    EXPECT_EQ(unstable[unstable.size() - 9], "ok");
    const std::string& warning = unstable[unstable.size() - 8];
    EXPECT_TRUE(warning.starts_with("The run went numerically unstable")) << warning;
}

// What a kill or a full disk leaves: a set whose process was killed or that
// was interrupted runs again, a last line cut short is left out (the user is
// told) and its set runs again, CRLF line ends read as LF. Merged with the
// rest, each gives the whole sweep.
TEST_F(Sweep, ResumeRunsAgainWhatAKillLeftUnfinished)
{
    ASSERT_EQ(Whole().Status, 0);
    const std::vector<std::string> rows = Lines(Whole().Out);
    // Rewrites a row as if its set had ended otherwise: ended, nine fields from the end, gets the
    // given text and warning is emptied; fields are joined back with bare commas, so any quoting
    // must be in the text given.
    const auto endedBy = [](const std::string& row, const std::string& ended) {
        // ended, then warning, integrator, drive, ends and start, then the kink's three
        std::vector<std::string> fields = CsvFields(row);
        const std::size_t at = fields.size() - 9;
        fields[at] = ended;
        fields[at + 1] = "";
        std::string line = fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i)
            line += "," + fields[i];
        return line;
    };
    // What each earlier output leaves to run again: a killed set 2 and an interrupted set 1 run
    // again with the sets after them, a row cut to 20 characters is dropped with a message on
    // standard error, and CRLF rows count as done.
    const struct {
        const char* Name;
        std::string Earlier;
        std::vector<std::int64_t> Rerun;
        std::string Said; // on standard error, or empty
    } cases[] = {
        {"killed", rows[0] + "\n" + rows[1] + "\n" + endedBy(rows[2], "\"The run's process was ended by signal 9 (Killed)\"") + "\n",
         {2, 3, 4, 5, 6}, ""},
        {"interrupted", rows[0] + "\n" + endedBy(rows[1], "Interrupted by SIGTERM at 0.01 s of simulated time") + "\n",
         {1, 2, 3, 4, 5, 6}, ""},
        {"cut short", rows[0] + "\n" + rows[1] + "\n" + rows[2].substr(0, 20), {2, 3, 4, 5, 6},
         "line 3 was cut off and is left out"},
        {"crlf", rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2] + "\r\n", {3, 4, 5, 6}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string earlier = Saved(std::string("earlier ") + c.Name + ".csv", c.Earlier);
        const Finished rest = RunSoliton(With(SixSets, {"--resume", earlier}));
        ASSERT_EQ(rest.Status, 0) << rest.Err;
        EXPECT_EQ(SetsOf(rest.Out), c.Rerun);
        // Only the cut-short case is expected to say anything.
        if (c.Said.empty())
            EXPECT_EQ(rest.Err, "");
        else
            EXPECT_NE(rest.Err.find(c.Said), std::string::npos) << rest.Err;
        const Finished merged = RunSoliton({"--merge", earlier, Saved("rest.csv", rest.Out)});
        ASSERT_EQ(merged.Status, 0) << merged.Err;
        // Even with the killed or interrupted row in the earlier file, merging it with the rest
        // must give the whole sweep.
        EXPECT_EQ(merged.Out, Whole().Out);
    }
}

// "--resume f >> f" leaves a second header in f, which is named as such;
// "--resume f > f" is refused, the shell having emptied f already.
TEST_F(Sweep, ResumeNamesItsOwnOutputAppendedOrRedirected)
{
    ASSERT_EQ(Whole().Status, 0);
    const std::vector<std::string> rows = Lines(Whole().Out);
    const std::string appended =
        Saved("appended.csv", rows[0] + "\n" + rows[1] + "\n" + rows[0] + "\n" + rows[2] + "\n");
    const Finished twice = RunSoliton(With(SixSets, {"--resume", appended}));
    EXPECT_EQ(twice.Status, 2);
    EXPECT_NE(twice.Err.find(appended + ": line 3: the header again"), std::string::npos) << twice.Err;

    const std::string own = Saved("own.csv", Whole().Out);
    // RunSolitonTo sends the run's standard output into the very file it resumes from, and the
    // refusal blames the shell for having emptied it.
    const Finished itself = RunSolitonTo(own, With(SixSets, {"--resume", own}));
    EXPECT_EQ(itself.Status, 2);
    EXPECT_NE(itself.Err.find("standard output too, which the shell emptied"), std::string::npos) << itself.Err;

    // Appended to, the file is whole: the message says what would go wrong.
    const std::string kept = Saved("kept.csv", rows[0] + "\n" + rows[1] + "\n");
    // Appending instead leaves the file whole, so the message names >> and not emptying, and the
    // file's contents must be as before.
    const Finished appendedTo = RunSolitonAppendingTo(kept, With(SixSets, {"--resume", kept}));
    EXPECT_EQ(appendedTo.Status, 2);
    EXPECT_NE(appendedTo.Err.find(kept + ": it is this sweep's standard output too, appended to (>>)"),
              std::string::npos)
        << appendedTo.Err;
    EXPECT_EQ(appendedTo.Err.find("emptied"), std::string::npos) << appendedTo.Err;
    std::ostringstream left;
    left << std::ifstream(kept, std::ios::binary).rdbuf();
    EXPECT_EQ(left.str(), rows[0] + "\n" + rows[1] + "\n");
}

TEST_F(Sweep, ResumeRefusesTheOutputOfAnotherSweep)
{
    ASSERT_EQ(Whole().Status, 0);
    const std::string earlier = Saved("other.csv", Whole().Out);
    // Each pair is a resume against the six-set output that does not match it, with the words the
    // refusal must contain; all exit with 2 and write nothing to standard output. Two ticks end at
    // 0.06 s and four at 0.12 s, and dropping SixSets' first two arguments replaces --ticks 2 with
    // --time 0.09.
    for (const auto& [args, said] :
         {std::pair{With(SixSets, {"--resume", earlier, "--friction", "0.1", "--sweep", "mass=1,2"}),
                    std::string("set 1 differ from this sweep's")},
          std::pair{std::vector<std::string>{"--ticks", "2", "--pendulums", "5", "--sweep", "friction=0,0.2",
                                             "--resume", earlier},
                    std::string("set 3 is not among the 2 sets")},
          // Every setting a row records that shapes it.
          std::pair{With(SixSets, {"--resume", earlier, "--integrator", "rkn4"}),
                    std::string(earlier + ": set 1 was run with other settings: the integrator is 'classic' there, "
                                          "'rkn4' here; it is the output of another study")},
          std::pair{With(SixSets, {"--resume", earlier, "--drive", "exact"}),
                    std::string("the drive is 'held' there, 'exact' here")},
          std::pair{With(SixSets, {"--resume", earlier, "--ends", "ring"}),
                    std::string("the ends is 'driven-free' there, 'ring' here")},
          std::pair{With(SixSets, {"--resume", earlier, "--kink", "0.1:0.5"}),
                    std::string("the start is '' there, 'kink=0.1:0.5' here")},
          std::pair{With(SixSets, {"--resume", earlier, "--ticks", "4"}),
                    std::string("set 1 was run with other settings: the run ended at 0.06 s there, at 0.12 s here")},
          std::pair{With({"--time", "0.09"}, With(std::vector<std::string>(SixSets.begin() + 2, SixSets.end()),
                                                  {"--resume", earlier})),
                    std::string("the run ended at 0.06 s there, at 0.09 s here")}}) {
        const Finished done = RunSoliton(args);
        EXPECT_EQ(done.Status, 2);
        EXPECT_EQ(done.Out, "");
        EXPECT_NE(done.Err.find(said), std::string::npos) << done.Err;
    }
}

// Runs at once share the memory: two runs that each fit in half of it alone
// but not together are refused before any starts; one at a time they fit.
TEST_F(Sweep, RunsAtOnceCountTheirMemoryTogether)
{
    // Each run's count is set so its pendulums alone need three quarters of half the available
    // memory; --ticks 0 means nothing would be stepped, and the assert keeps the count within a
    // 32-bit int.
    const std::uint64_t half = AvailableMemoryBytes() / 2;
    const std::uint64_t count = half * 3 / 4 / BytesPerPendulum(Precision::Extended);
    ASSERT_LT(count, 2147483647u);
    const std::string n = std::to_string(count);
    const Finished done =
        RunSoliton({"--ticks", "0", "--jobs", "2", "--sweep", "pendulums=" + n + "," + n});
    EXPECT_EQ(done.Status, 2);
    EXPECT_EQ(done.Out, "");
    EXPECT_TRUE(done.Err.starts_with("soliton-run: --jobs: 2 runs at once may need ")) << done.Err;
}

TEST_F(Sweep, InterruptedLeavesOnlyCompleteRows)
{
    // Twenty sets of a fifth of a second or so each: the signal comes long
    // before the last.
    LiveRun run({"--ticks", "20", "--pendulums", "30", "--jobs", "2", "--sweep", "angular-velocity=1:2:20"});
    // Waiting for the header and first row makes sure at least one row is complete when SIGTERM
    // arrives.
    ASSERT_TRUE(run.ReadLines(2)) << "the header and the first row";
    run.Signal(SIGTERM);
    const Finished done = run.Finish();
    // The exit status follows the shell convention of 128 plus the signal number.
    EXPECT_EQ(done.Status, 128 + SIGTERM);
    EXPECT_TRUE(done.Err.starts_with("soliton-run: Interrupted by SIGTERM after ")) << done.Err;
    ASSERT_TRUE(done.Out.ends_with("\n"));

    const std::string path = Saved("interrupted.csv", done.Out);
    const SummaryFile file = ReadSummaryFile(path); // refuses a row cut short
    ASSERT_GE(file.Rows.size(), 1u);
    // At least one set was written and fewer than all twenty.
    ASSERT_LT(file.Rows.size(), 20u);
    for (std::size_t i = 0; i < file.Rows.size(); ++i) {
        // Every row left ended ok with no warning, the default schemes and ends, and no start.
        EXPECT_TRUE(WithoutKinkFigures(file.Rows[i].Line).ends_with(",ok,,classic,held,driven-free,"))
            << file.Rows[i].Line;
        if (i > 0) {
            // Rows come out in increasing set order and begin with set 1, even with two jobs.
            EXPECT_GT(file.Rows[i].Set, file.Rows[i - 1].Set);
        }
    }
    EXPECT_EQ(file.Rows.front().Set, 1);
}

// The first bytes of a PNG file at path, and its size.
std::string PngStart(const std::string& path, std::size_t& size)
{
    std::ifstream png(path, std::ios::binary);
    // The whole file is read to get its size; only the first eight bytes are returned, for the
    // signature check.
    const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    size = bytes.size();
    return bytes.substr(0, 8);
}

TEST_F(Sweep, PlotsAColumnToAPngAgainFromAFinishedOutput)
{
    ASSERT_EQ(Whole().Status, 0);
    const std::string fresh = TempPath("plot.png");
    const std::string again = TempPath("plot-again.png");
    // Old images are removed first so the checks below see only files this run wrote.
    std::remove(fresh.c_str());
    std::remove(again.c_str());
    // --plot leaves the CSV on standard output unchanged and writes nothing to standard error.
    const Finished done = RunSoliton(With(SixSets, {"--plot", fresh, "--plot-y", "final-energy"}));
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(done.Out, Whole().Out);
    EXPECT_EQ(done.Err, "");
    // Resuming from a finished output runs nothing yet still draws the plot, from the earlier
    // file's rows.
    const Finished redrawn =
        RunSoliton(With(SixSets, {"--resume", Saved("finished.csv", Whole().Out), "--plot", again}));
    ASSERT_EQ(redrawn.Status, 0) << redrawn.Err;
    EXPECT_EQ(redrawn.Out, Lines(Whole().Out)[0] + "\n") << "nothing left to run";
    for (const std::string& path : {fresh, again}) {
        std::size_t size = 0;
        // The eight-byte PNG signature, and more than 1000 bytes, so an image was drawn and not
        // just a header.
        EXPECT_EQ(PngStart(path, size), "\x89PNG\r\n\x1a\n") << path;
        EXPECT_GT(size, 1000u) << path;
    }
}

struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Said;
};

class StudyRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(StudyRefusal, ExitsWithTwoBeforeAnythingRuns)
{
    const RefusalCase& c = GetParam();
    // Every refusal exits with 2 before any run, writes nothing to standard output and exactly one
    // line to standard error, prefixed and holding the expected words.
    const Finished done = RunSoliton(c.Args);
    EXPECT_EQ(done.Status, 2);
    EXPECT_EQ(done.Out, "");
    EXPECT_TRUE(done.Err.starts_with("soliton-run: ")) << done.Err;
    EXPECT_EQ(done.Err.find('\n'), done.Err.size() - 1) << "one line: " << done.Err;
    EXPECT_NE(done.Err.find(c.Said), std::string::npos) << "'" << c.Said << "' not in: " << done.Err;
}

std::vector<std::string> Ticks(const std::vector<std::string>& more)
{
    // A short valid run of one tick and four pendulums, followed by the given options.
    return With({"--ticks", "1", "--pendulums", "4"}, more);
}

// Sweeps refused before any set runs. In the worked cases, pendulums=2:5:3 gives 2, 3.5 and 5,
// which are not all whole; 1000 × 1000 × 2 is 2000000 sets, over the million; and with the last
// --sweep varying fastest, integrator rkn4,symplectic by drive exact,held makes set 4 the
// symplectic-with-held pairing that is refused.
INSTANTIATE_TEST_SUITE_P(
    BadSweeps, StudyRefusal,
    testing::Values(
        RefusalCase{"UnknownParameter", Ticks({"--sweep", "speed=1,2"}), "there is no parameter 'speed'"},
        RefusalCase{"CountBelowOne", Ticks({"--sweep", "friction=0:1:0"}), "COUNT must be from 1"},
        RefusalCase{"RangeWithoutCount", Ticks({"--sweep", "friction=0:1"}), "needs its COUNT"},
        RefusalCase{"NoValues", Ticks({"--sweep", "friction"}), "NAME=FROM:TO:COUNT"},
        RefusalCase{"WordAmongValues", Ticks({"--sweep", "friction=0,abc"}), "'abc' is not a valid floating point"},
        RefusalCase{"WordForCount", Ticks({"--sweep", "friction=0:1:x"}), "'x' is not a valid integer"},
        RefusalCase{"FractionOfAPendulum", Ticks({"--sweep", "pendulums=4,2.5"}), "'2.5' is not a valid integer"},
        RefusalCase{"RangeOfFractionalCounts", Ticks({"--sweep", "pendulums=2:5:3"}), "not all whole numbers"},
        RefusalCase{"OnePendulum", Ticks({"--sweep", "pendulums=5,1"}), "pendulums=1: The number of pendulums must be at least 2"},
        RefusalCase{"ZeroSpacing", Ticks({"--sweep", "spacing=0.05,0"}), "spacing=0: The band coupling"},
        RefusalCase{"OverAMillionSets",
                    Ticks({"--sweep", "mass=1:2:1000", "--sweep", "dt=1:2:1000", "--sweep", "friction=0,1"}),
                    "more than 1000000 parameter sets"},
        RefusalCase{"SweptTwice", Ticks({"--sweep", "mass=1", "--sweep", "mass=2"}), "mass is swept twice"},
        RefusalCase{"NoLength", {"--sweep", "mass=1,2"}, "--ticks or --steps"},
        RefusalCase{"UnknownIntegrator", Ticks({"--sweep", "integrator=classic,rk4"}), "'rk4' is not a name of integrator"},
        RefusalCase{"RangeOfDrives", Ticks({"--sweep", "drive=held:exact:2"}), "is not a name of drive"},
        RefusalCase{"SymplecticHeld", Ticks({"--sweep", "integrator=classic,symplectic"}),
                    "integrator=symplectic: --integrator symplectic with --drive held"},
        RefusalCase{"SymplecticInOneSet",
                    Ticks({"--drive", "exact", "--sweep", "integrator=rkn4,symplectic", "--sweep", "drive=exact,held"}),
                    "set 4 (integrator=symplectic, drive=held)"},
        RefusalCase{"IntegratorSweptTwice", Ticks({"--sweep", "integrator=rkn4", "--sweep", "integrator=classic"}),
                    "integrator is swept twice"},
        RefusalCase{"PlotAlongNames", Ticks({"--sweep", "integrator=classic,rkn4", "--plot", "p.png"}),
                    "--plot: the first --sweep, integrator"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

// Refusals of the options that go with a study: --jobs of 0, above 1024 or without --sweep, a
// --part beyond its shares, a --plot that is not a writable .png of a numeric column, --resume or
// --merge of a missing file or a folder, and options that have no meaning with --summary or
// --sweep.
INSTANTIATE_TEST_SUITE_P(
    BadCompanions, StudyRefusal,
    testing::Values(
        RefusalCase{"NoJobs", Ticks({"--sweep", "mass=1", "--jobs", "0"}), "--jobs: '0' is below"},
        RefusalCase{"TooManyJobs", Ticks({"--sweep", "mass=1", "--jobs", "5000"}), "more than the 1024"},
        RefusalCase{"JobsWithoutSweep", Ticks({"--summary", "--jobs", "2"}), "--jobs needs --sweep"},
        RefusalCase{"PartBeyondItsShares", Ticks({"--sweep", "mass=1", "--part", "3/2"}), "--part '3/2'"},
        RefusalCase{"PlotNotPng", Ticks({"--sweep", "mass=1", "--plot", "out.jpg"}), "does not name a .png"},
        RefusalCase{"PlotInNoFolder", Ticks({"--sweep", "mass=1", "--plot", "/no/such/folder/p.png"}),
                    "cannot write in /no/such/folder"},
        RefusalCase{"PlotOfText", Ticks({"--sweep", "mass=1", "--plot", "p.png", "--plot-y", "ended"}),
                    "'ended' is not a numeric column"},
        RefusalCase{"PlotYWithoutPlot", Ticks({"--sweep", "mass=1", "--plot-y", "mass"}), "--plot-y needs --plot"},
        RefusalCase{"ResumeFromNoFile", Ticks({"--sweep", "mass=1", "--resume", "/no/such/file.csv"}),
                    "/no/such/file.csv: cannot be read"},
        RefusalCase{"ResumeFromAFolder", Ticks({"--sweep", "mass=1", "--resume", "/tmp"}),
                    "/tmp: it is a folder, not the output of a study"},
        RefusalCase{"MergeOfAFolder", {"--merge", "/tmp"}, "/tmp: it is a folder, not the output of a study"},
        RefusalCase{"MergeWithOptions", {"--merge", "a.csv", "--ticks", "1"}, "--merge takes the files"},
        RefusalCase{"MergeNothing", {"--merge"}, "--merge needs the files"},
        RefusalCase{"SummaryOfStates", Ticks({"--summary", "--state"}), "--state has no meaning with --summary"},
        RefusalCase{"SweepEvery", Ticks({"--sweep", "mass=1", "--every=2"}), "--every has no meaning"},
        RefusalCase{"SweepMaps", Ticks({"--sweep", "mass=1", "--map", "m.png"}), "--map has no meaning"},
        RefusalCase{"SummaryOfOnePendulum", {"--summary", "--ticks", "1", "--pendulums", "1"}, "at least 2, not 1"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

} // namespace
