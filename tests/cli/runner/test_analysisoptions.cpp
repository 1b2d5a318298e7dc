// soliton-run's --theory, --kinks and --map, seen from outside.

#include "analysis/colourmap.h"
#include "analysis/kinktracker.h"
#include "text/parameters.h"
#include "tests/support/process.h"
#include "tests/cli/runner/replay.h"
#include "analysis/theory.h"

#include <iterator>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace soliton;

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The lines of text without the empty one after its last line break.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::optional<double> Field(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return static_cast<double>(std::strtold(text.c_str(), nullptr));
}

TEST(AnalysisHelp, NamesTheOptionsAndTheKinkColumns)
{
    const Finished done = RunSoliton({"--help"});
    ASSERT_EQ(done.Status, 0);
    for (const char* said : {"--theory ", "--kinks ", "--map FILE", "kink_position (m)", "kink_speed (m/s)", "charge",
                             "100000 rows", "discrete_E_s ", "discrete_w_spacings", "discrete_pn_barrier"})
        EXPECT_NE(done.Out.find(said), std::string::npos) << said;
}

TEST(Theory, PrintsEveryFigureOfTheChainGivenAsNameValueUnit)
{
    const Finished done = RunSoliton({"--theory", "--spacing", "0.1", "--prestression", "10", "--arm-length", "0.5",
                                      "--inertia", "0.25", "--mass", "1", "--cm-position", "0.25", "--dt", "0.001"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(done.Err, "");
    const std::vector<std::string> lines = Lines(done.Out);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "figure,value,unit");
    const std::vector<std::string> c0 = Split(lines[1], ',');
    ASSERT_EQ(c0.size(), 3u);
    EXPECT_EQ(c0[0], "c0");
    EXPECT_DOUBLE_EQ(std::strtod(c0[1].c_str(), nullptr), 1.0);
    EXPECT_EQ(c0[2], "m/s");
    const std::vector<std::string> e0 = Split(lines[6], ',');
    EXPECT_EQ(e0[0], "E0");
    EXPECT_NEAR(std::strtod(e0[1].c_str(), nullptr), 62.6418, 1e-4);
    EXPECT_EQ(e0[2], "J");
    // The row's own kink after the continuum's figures, each line named so.
    const char* const discrete[][2] = {{"discrete_E_s", "J"},      {"discrete_E_s_over_E0", "1"},
                                       {"discrete_w", "m"},        {"discrete_w_spacings", "spacings"},
                                       {"discrete_pn_barrier", "J"}};
    for (std::size_t i = 0; i < std::size(discrete); ++i) {
        const std::vector<std::string> line = Split(lines[10 + i], ',');
        ASSERT_EQ(line.size(), 3u) << lines[10 + i];
        EXPECT_EQ(line[0], discrete[i][0]);
        EXPECT_EQ(line[2], discrete[i][1]);
        EXPECT_TRUE(std::isfinite(std::strtod(line[1].c_str(), nullptr))) << lines[10 + i];
    }
}

// The discrete kink's figures for the defaults: E_s = 22.6025 J, 1.3 % below
// E0, narrower than d, and the barrier of 3.55e-8 J a slow kink climbs at
// every spacing.
TEST(Theory, PrintsTheRowsOwnKinkAfterTheContinuums)
{
    const Finished done = RunSoliton({"--theory"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(done.Err, "");
    const std::vector<std::string> lines = Lines(done.Out);
    ASSERT_EQ(lines.size(), 15u);
    const auto value = [&](std::size_t index, const char* name) {
        const std::vector<std::string> fields = Split(lines[index], ',');
        EXPECT_EQ(fields[0], name);
        return std::strtod(fields[1].c_str(), nullptr);
    };
    const double e0 = value(6, "E0");
    const double d = value(4, "d");
    const double energy = value(10, "discrete_E_s");
    EXPECT_NEAR(energy, 22.6025, 22.6025 * 1e-4);
    EXPECT_DOUBLE_EQ(value(11, "discrete_E_s_over_E0"), energy / e0);
    EXPECT_LT(value(12, "discrete_w"), d);
    EXPECT_NEAR(value(13, "discrete_w_spacings"), 3.062, 1e-3);
    EXPECT_NEAR(value(14, "discrete_pn_barrier"), 3.546e-8, 0.02 * 3.546e-8);
}

// Where the row's own kink cannot be given, the continuum's figures stand as
// before and its lines read nan or 0, with a warning saying why: a row too
// coarse for it, a kink too wide to compute, and one whose barrier is below
// the rounding of the energies it is the difference of.
TEST(Theory, SaysWhyTheRowsOwnKinkIsNotGiven)
{
    const struct {
        const char* spacing;
        const char* said;
        bool energyGiven;
    } cases[] = {
        {"0.2", "not found for a width of 1.54", false},
        {"1e-7", "above 1000", false},
        {"0.01", "below the rounding", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        const Finished done = RunSoliton({"--theory", "--spacing", c.spacing});
        ASSERT_EQ(done.Status, 0) << done.Err;
        const std::vector<std::string> lines = Lines(done.Out);
        ASSERT_EQ(lines.size(), 15u);
        EXPECT_TRUE(std::isfinite(std::strtod(Split(lines[6], ',')[1].c_str(), nullptr)));
        const double energy = std::strtod(Split(lines[10], ',')[1].c_str(), nullptr);
        const double barrier = std::strtod(Split(lines[14], ',')[1].c_str(), nullptr);
        EXPECT_EQ(std::isfinite(energy), c.energyGiven) << lines[10];
        if (c.energyGiven)
            EXPECT_EQ(barrier, 0) << lines[14];
        else
            EXPECT_TRUE(std::isnan(barrier)) << lines[14];
        EXPECT_NE(done.Err.find(c.said), std::string::npos) << done.Err;
        EXPECT_TRUE(done.Err.starts_with("soliton-run: warning: ")) << done.Err;
    }
}

TEST(Theory, WarnsOnStandardErrorOfACoarseStepAndStillPrints)
{
    const Finished done = RunSoliton({"--theory", "--dt", "0.002"}); // band top x dt = 0.175
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(Lines(done.Out).size(), 15u);
    EXPECT_NE(done.Err.find("warning"), std::string::npos) << done.Err;
    EXPECT_NE(done.Err.find("time step"), std::string::npos) << done.Err;
    EXPECT_EQ(Lines(done.Err).size(), 1u);
}

// The kink columns are what the tracker reads from the window's own chain
// after every tick, bit for bit, and the columns before them are unchanged.
TEST(Kinks, ColumnsAreTheTrackersReadingOfEveryTick)
{
    const std::int32_t ticks = 300;
    const Finished done = RunSoliton({"--ticks", std::to_string(ticks), "--kinks", "--state", "--exact"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const std::vector<std::string> lines = Lines(done.Out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(ticks) + 2);
    EXPECT_TRUE(lines[0].starts_with("run,tick,time,driving,front,kinetic,potential,spring,total,"
                                     "kink_position,kink_speed,charge,phi_0,"))
        << lines[0];

    const ChainParams params = DefaultChainParams();
    const Replay replay = ReplayRuns(params, Way::Timer, ticks, 1, 1);
    ASSERT_EQ(replay.Fault, "");
    KinkTracker tracker(2 * CharacteristicFigures(params).WaveSpeed);
    const std::size_t n = static_cast<std::size_t>(params.Count);
    bool fitted = false;
    std::vector<int> charges;
    for (std::size_t r = 0; r < replay.Rows.size(); ++r) {
        const std::vector<long double>& expected = replay.Rows[r];
        const std::vector<std::string> fields = Split(lines[r + 1], ',');
        ASSERT_EQ(fields.size(), expected.size() + 3) << "row " << r;
        for (std::size_t c = 0; c < 9; ++c)
            ASSERT_EQ(std::strtold(fields[c].c_str(), nullptr), expected[c]) << "row " << r << ", column " << c;
        for (std::size_t c = 9; c < expected.size(); ++c)
            ASSERT_EQ(std::strtold(fields[c + 3].c_str(), nullptr), expected[c]) << "row " << r << ", column " << c;

        const std::vector<long double> phi(expected.begin() + 9, expected.begin() + 9 + static_cast<std::ptrdiff_t>(n));
        const KinkReading& reading = tracker.Add(static_cast<double>(expected[2]), phi, static_cast<double>(params.Spacing));
        EXPECT_EQ(Field(fields[9]), reading.Position) << "row " << r;
        EXPECT_EQ(Field(fields[10]), reading.Speed) << "row " << r;
        EXPECT_EQ(fields[11], std::to_string(reading.NetCharge)) << "row " << r;
        fitted = fitted || reading.Speed.has_value();
        if (reading.Charge && (charges.empty() || charges.back() != *reading.Charge))
            charges.push_back(*reading.Charge);
    }
    EXPECT_TRUE(fitted);
    // Out as a kink, back from the free end as an antikink.
    ASSERT_GE(charges.size(), 2u);
    EXPECT_EQ(charges[0], 1);
    EXPECT_EQ(charges[1], -1);
}

TEST(Kinks, LeaveTheFieldsEmptyWhileThereIsNoKink)
{
    const Finished done = RunSoliton({"--steps", "2", "--kinks"});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const std::vector<std::string> lines = Lines(done.Out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "run,step,time,driving,front,kinetic,potential,spring,total,kink_position,kink_speed,charge");
    for (std::size_t r = 1; r < lines.size(); ++r)
        EXPECT_TRUE(lines[r].ends_with(",,,0")) << lines[r];
}

// A file name of the test's own in the temporary directory.
std::string TemporaryFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("soliton-analysis-") + name)).string();
}

struct MapCase {
    const char* Name;
    std::vector<std::string> Args;
    int Width;
    int Height;
};

class Map : public testing::TestWithParam<MapCase> {};

TEST_P(Map, HasALineForEveryRowAndTheWindowsColours)
{
    const MapCase& c = GetParam();
    const std::string file = TemporaryFile(c.Name);
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--map", file});
    const Finished done = RunSoliton(args);
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(Lines(done.Out).size(), static_cast<std::size_t>(c.Height) + 1);

    const QImage image(QString::fromStdString(file));
    std::filesystem::remove(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.Width);
    EXPECT_EQ(image.height(), c.Height);
    // Right after the reset every pendulum hangs down.
    const auto& palette = CyclicPalette();
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixel(x, 0), palette[PaletteIndex(0)]) << x;
    // Every pixel is a colour of the palette.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(std::find(palette.begin(), palette.end(), image.pixel(x, y)), palette.end()) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Map,
    testing::Values(MapCase{"DefaultChain", {"--ticks", "250", "--every", "2"}, 22, 126},
                    MapCase{"TwoRuns", {"--steps", "3", "--runs", "2"}, 22, 8},
                    MapCase{"BinnedRow", {"--steps", "2", "--pendulums", "5000"}, 4096, 3}),
    [](const testing::TestParamInfo<MapCase>& info) { return info.param.Name; });

TEST(Map, ShowsTheKinkRunningOutAndBack)
{
    // In the line of each row the column standing highest, found from the
    // picture alone, moves out along the row and then back.
    const std::string file = TemporaryFile("course.png");
    const Finished done = RunSoliton({"--ticks", "330", "--map", file});
    ASSERT_EQ(done.Status, 0) << done.Err;
    const QImage image(QString::fromStdString(file));
    std::filesystem::remove(file);
    ASSERT_EQ(image.height(), 331);
    const QRgb upright = CyclicPalette()[PaletteSize / 2];
    const auto darkest = [&](int y) {
        int best = -1;
        int bestDistance = 1 << 30;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int distance = std::abs(qRed(p) - qRed(upright)) + std::abs(qGreen(p) - qGreen(upright)) +
                                 std::abs(qBlue(p) - qBlue(upright));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = x;
            }
        }
        return best;
    };
    // Ticks 240 and 330 (7.2 s and 9.9 s): near the free end, then back near the start.
    EXPECT_GE(darkest(240), 13);
    EXPECT_LE(darkest(300), 5);
}

struct RefusalCase {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    std::vector<std::string> Said; // each must appear in the message
};

class AnalysisRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(AnalysisRefusal, ExplainsOnStandardError)
{
    const RefusalCase& c = GetParam();
    const Finished done = RunSoliton(c.Args);
    EXPECT_EQ(done.Status, c.Status);
    EXPECT_EQ(done.Out, "");
    EXPECT_TRUE(done.Err.starts_with("soliton-run: ")) << done.Err;
    EXPECT_EQ(done.Err.find('\n'), done.Err.size() - 1) << "one line: " << done.Err;
    for (const std::string& said : c.Said)
        EXPECT_NE(done.Err.find(said), std::string::npos) << "'" << said << "' not in: " << done.Err;
}

INSTANTIATE_TEST_SUITE_P(
    BadCommandLine, AnalysisRefusal,
    testing::Values(
        RefusalCase{"TheoryWithAValue", {"--theory=yes"}, 2, {"--theory", "'yes'"}},
        RefusalCase{"KinksWithAValue", {"--ticks", "1", "--kinks=1"}, 2, {"--kinks", "'1'"}},
        RefusalCase{"MapWithoutAFile", {"--ticks", "1", "--map"}, 2, {"--map"}},
        RefusalCase{"MapWithAnEmptyName", {"--ticks", "1", "--map="}, 2, {"--map", "file name"}},
        RefusalCase{"MapOfTooManyRows", {"--ticks", "100000", "--map", "x.png"}, 2, {"100001 rows", "100000"}},
        RefusalCase{"MapOfTooManyRowsOverRuns", {"--steps", "99", "--every", "2", "--runs", "1961", "--map", "x.png"},
                    2, {"100011 rows", "100000"}},
        RefusalCase{"TheoryOfNoInertia", {"--theory", "--inertia", "0"}, 2, {"moment of inertia", "0"}},
        RefusalCase{"TheoryOfABadNumber", {"--theory", "--mass", "1,5"}, 2, {"--mass", "'1,5'"}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

// A map path that cannot take a file is refused before the run, as a bad
// option is: no row written, exit 2, one line naming the file and the reason.
TEST(Map, UnwritablePathIsRefusedBeforeTheRun)
{
    const struct {
        std::string Path;
        std::string Reason;
    } cases[] = {
        {"/nonexistent-directory/map.png", "No such file or directory"},
        {"/tmp", "it is a folder, not a file"},
        {"/proc/map.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const Finished done = RunSoliton({"--ticks", "5", "--map", c.Path});
        EXPECT_EQ(done.Status, 2);
        EXPECT_EQ(done.Out, "");
        EXPECT_EQ(done.Err, "soliton-run: --map: cannot write '" + c.Path + "': " + c.Reason + "\n");
    }
}

// A map whose write fails once the run is done is a fault of the run: every
// row stays written, exit 1, and the message says which file and why.
TEST(Map, FailedWriteAfterTheRunIsReported)
{
    const Finished full = RunSoliton({"--ticks", "5", "--map", "/dev/full"});
    EXPECT_EQ(full.Status, 1);
    EXPECT_EQ(Lines(full.Out).size(), 7u);
    EXPECT_EQ(full.Err, "soliton-run: Cannot write the map to '/dev/full': No space left on device\n");

    // Little space left on the disk, as the process's file size limit with
    // its signal ignored (both pass to the child): no map cut short is left.
    const std::string file = TemporaryFile("cut.png");
    std::filesystem::remove(file);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Finished cut = RunSoliton({"--steps", "40", "--pendulums", "3000", "--precision", "double", "--map", file});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(Lines(cut.Out).size(), 42u);
    EXPECT_TRUE(cut.Err.starts_with("soliton-run: Cannot write the map to '" + file + "': only 512 of its ")) << cut.Err;
    EXPECT_FALSE(std::filesystem::exists(file));

    // The same limit with the signal's default action, as a shell's ulimit
    // leaves it: the program is not killed half-way, it says so, and the old
    // map stays whole with nothing left beside it.
    const std::filesystem::path folder = std::filesystem::path(file).parent_path() / "limited";
    std::filesystem::create_directories(folder);
    const std::string old = (folder / "old.png").string();
    std::FILE* written = std::fopen(old.c_str(), "w");
    ASSERT_NE(written, nullptr);
    std::fputs("old", written);
    std::fclose(written);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Finished limited = RunSoliton({"--steps", "40", "--pendulums", "3000", "--precision", "double", "--map", old});
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(limited.Status, 1);
    EXPECT_TRUE(limited.Err.starts_with("soliton-run: Cannot write the map to '" + old + "': ")) << limited.Err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(std::filesystem::file_size(old), 3u);
    std::filesystem::remove_all(folder);
}

TEST(Map, RowLimitCountsTheRowsThatAreWritten)
{
    // 100 000 rows exactly are allowed; the refusal comes before the run, so
    // the run is left out here by a chain the model refuses afterwards.
    const Finished done = RunSoliton({"--steps", "199998", "--every", "2", "--map", "x.png", "--pendulums", "1"});
    EXPECT_EQ(done.Status, 2);
    EXPECT_NE(done.Err.find("at least 2"), std::string::npos) << done.Err;
}

} // namespace
