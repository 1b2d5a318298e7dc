// soliton-run's --video, decoded back with FFmpeg's libraries: a frame for
// every row written, drawn as the window draws its picture.

#include "picture/rowpixels.h"
#include "picture/rowview.h"
#include "runner/options.h"
#include "tests/support/csvtable.h"
#include "tests/support/process.h"
#include "tests/render/video/decodedvideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace soliton;

namespace {

std::string TemporaryFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("soliton-video-" + name)).string();
}

// The run's chain as soliton-run reads it from args.
ChainParams ParamsOf(const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return ParseCommandLine(argv).Run.Params;
}

// How many of the 49 pixels within 3 of (x, y) in frame are yellow, within
// what a lossy codec makes of a 10-pixel disk.
int YellowAround(const DecodedVideo& video, std::size_t frame, int x, int y)
{
    int yellow = 0;
    for (int v = y - 3; v <= y + 3; ++v)
        for (int u = x - 3; u <= x + 3; ++u) {
            const std::array<int, 3> p = video.Pixel(frame, u, v);
            yellow += p[0] > 190 && p[1] > 190 && p[2] < 100;
        }
    return yellow;
}

struct FrameCase {
    const char* Name;
    std::vector<std::string> Args; // the run's, besides --video and --state
    const char* Extension;
    std::size_t Frames;
    int Width; // of the decoded frames
    int Height;
    double FramesPerSecond;
};

class Frames : public testing::TestWithParam<FrameCase> {};

// One frame per row written, at the size and rate asked for, each showing
// the front pendulum of its row as the window does: a yellow disk on its tip.
TEST_P(Frames, OneForEveryRowWrittenShowingItsFront)
{
    const FrameCase& c = GetParam();
    const std::string file = TemporaryFile(std::string(c.Name) + "." + c.Extension);
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--state", "--video", file});
    const Finished done = RunSoliton(args);
    ASSERT_EQ(done.Status, 0) << done.Err;
    EXPECT_EQ(done.Err, "");
    const DecodedVideo video = DecodeVideo(file);
    std::filesystem::remove(file);
    const CsvTable course = ReadCsv(done.Out);
    ASSERT_EQ(course.Rows.size(), c.Frames);
    ASSERT_EQ(video.Frames.size(), c.Frames);
    EXPECT_EQ(video.Width, c.Width);
    EXPECT_EQ(video.Height, c.Height);
    if (video.FramesPerSecond > 0) {
        EXPECT_NEAR(video.FramesPerSecond, c.FramesPerSecond, 0.01);
    }

    // At the typed scale, with the axis at mid-height of the picture drawn.
    const ChainParams params = ParamsOf(args);
    const auto frontColumn = std::find(course.Header.begin(), course.Header.end(), "front") - course.Header.begin();
    const auto phi0 = std::find(course.Header.begin(), course.Header.end(), "phi_0") - course.Header.begin();
    const int drawnHeight = c.Height - (c.Height == 450 ? 1 : 0);
    for (const std::size_t frame : {std::size_t{0}, c.Frames / 2, c.Frames - 1}) {
        const auto front = static_cast<std::int32_t>(course.Rows[frame][static_cast<std::size_t>(frontColumn)]);
        const long double phi = course.Rows[frame][static_cast<std::size_t>(phi0 + front)];
        const int x = PendulumX(params, front);
        const int y = TipYAt(params, phi, drawnHeight / 2);
        EXPECT_GE(YellowAround(video, frame, x, y), 25) << "frame " << frame << " front " << front << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Frames,
    testing::Values(FrameCase{"EveryRowWebM", {"--time", "1"}, "webm", 35, 900, 450, 10},
                    FrameCase{"ThinnedGif", {"--time", "1", "--every", "3"}, "gif", 13, 900, 450, 10},
                    FrameCase{"SizeAndRateMp4", {"--time", "0.3", "--size", "640x360", "--fps", "25"}, "mp4", 11, 640,
                              360, 25},
                    FrameCase{"StepsInTwoRuns", {"--steps", "4", "--every", "2", "--runs", "2", "--size", "320x240"},
                              "webm", 6, 320, 240, 10}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.Name; });

// Fitted, the whole of a long row lies across the frame, its last pendulum
// 20 columns from the right edge; at the typed scale it runs off the frame.
TEST(Frames, FitViewShowsTheWholeRow)
{
    const std::vector<std::string> run = {"--steps", "1", "--pendulums", "300", "--precision", "double"};
    const ChainParams params = ParamsOf(run);
    for (const char* view : {"fit", "typed"}) {
        SCOPED_TRACE(view);
        const std::string file = TemporaryFile(std::string("view-") + view + ".gif");
        std::vector<std::string> args = run;
        args.insert(args.end(), {"--video", file, "--view", view, "--size", "800x400"});
        const Finished done = RunSoliton(args);
        ASSERT_EQ(done.Status, 0) << done.Err;
        const DecodedVideo video = DecodeVideo(file);
        std::filesystem::remove(file);
        ASSERT_EQ(video.Frames.size(), 2u);

        RowView fitted;
        fitted.SetFitted();
        fitted.Follow({params.Count, params.Spacing, params.ArmLength, params.Scale}, 800, 400);
        const ViewMapping& m = fitted.Mapping();
        // The last pendulum hangs down at rest.
        const int x = static_cast<int>(std::lround(m.OriginX + (params.Count - 1) * static_cast<double>(params.Spacing) * m.ScaleX));
        const int y = static_cast<int>(std::lround(m.AxisY + static_cast<double>(params.ArmLength) * m.ScaleY));
        EXPECT_EQ(x, 800 - 20);
        const std::array<int, 3> tip = video.Pixel(1, x, y);
        const bool red = tip[0] > 190 && tip[1] < 90 && tip[2] < 90;
        EXPECT_EQ(red, std::string(view) == "fit") << tip[0] << "," << tip[1] << "," << tip[2];
    }
}

// A disk that fills while the video is written: the run stops with status 1
// and says which file and why, the old file stays whole and nothing is left
// beside it.
TEST(Frames, FullDiskKeepsTheOldFile)
{
    const std::filesystem::path folder = TemporaryFile("full");
    std::filesystem::create_directories(folder);
    const std::string old = (folder / "old.webm").string();
    std::FILE* written = std::fopen(old.c_str(), "w");
    ASSERT_NE(written, nullptr);
    std::fputs("old", written);
    std::fclose(written);

    // Little space left, as the process's file size limit (which passes to
    // the child) with its signal at the default action, as a shell leaves it.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Finished full = RunSoliton({"--time", "2", "--video", old, "--size", "1280x720"});
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(full.Status, 1);
    EXPECT_TRUE(full.Err.starts_with("soliton-run: Cannot write '" + old + "': File too large")) << full.Err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(std::filesystem::file_size(old), 3u);
    std::filesystem::remove_all(folder);
}

} // namespace
