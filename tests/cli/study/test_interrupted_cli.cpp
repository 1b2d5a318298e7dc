// Runs stopped by SIGINT, SIGTERM or SIGHUP: what was written stays whole,
// the exit status and one line on standard error say so. A reader that goes
// away is reported as a failed write.

#include "tests/support/csvtable.h"
#include "tests/cli/study/liverun.h"
#include "tests/render/video/decodedvideo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace soliton;

namespace {

struct Stop {
    int Signal;
    const char* Name;
};

const Stop Stops[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A course of wide rows, stopped once its first row is read: the row under
// way is dropped and every row written is whole, up to its line break.
TEST(Interrupted, CourseKeepsEveryRowItWroteWhole)
{
    for (const Stop& stop : Stops) {
        SCOPED_TRACE(stop.Name);
        LiveRun run({"--ticks", "100000", "--pendulums", "300", "--state", "--precision", "double"});
        ASSERT_TRUE(run.ReadLines(2)) << "the header and the first row";
        run.Signal(stop.Signal);
        const Finished done = run.Finish();
        EXPECT_EQ(done.Status, 128 + stop.Signal);
        ASSERT_TRUE(done.Out.ends_with("\n"));
        const std::vector<std::string> lines = Lines(done.Out);
        ASSERT_GE(lines.size(), 2u);
        ASSERT_LT(lines.size(), 100002u);
        const auto fields = [](const std::string& line) { return std::count(line.begin(), line.end(), ',') + 1; };
        for (const std::string& line : lines)
            ASSERT_EQ(fields(line), fields(lines[0]));
        EXPECT_EQ(ReadCsv(done.Out).Rows.size(), lines.size() - 1);
        EXPECT_TRUE(done.Err.starts_with("soliton-run: Interrupted by " + std::string(stop.Name) + " at "))
            << done.Err;
        EXPECT_TRUE(done.Err.ends_with(" s of simulated time\n")) << done.Err;
        EXPECT_EQ(std::count(done.Err.begin(), done.Err.end(), '\n'), 1) << done.Err;
    }
}

// A course with a video, stopped once its first rows are read: the video is
// finished with a frame for every row written, and the message says so.
TEST(Interrupted, VideoHoldsAFrameForEveryRowWritten)
{
    const std::string file = (std::filesystem::temp_directory_path() / "soliton-interrupted.webm").string();
    std::filesystem::remove(file);
    LiveRun run({"--ticks", "100000", "--video", file, "--size", "160x80"});
    ASSERT_TRUE(run.ReadLines(3)) << "the header and two rows";
    run.Signal(SIGINT);
    const Finished done = run.Finish();
    EXPECT_EQ(done.Status, 130);
    ASSERT_GE(Lines(done.Out).size(), 3u);
    const std::size_t rows = Lines(done.Out).size() - 1;
    EXPECT_EQ(DecodeVideo(file).Frames.size(), rows);
    std::filesystem::remove(file);
    EXPECT_NE(done.Err.find(" s of simulated time; the video '" + file + "' holds the " + std::to_string(rows) +
                            " frames before it\n"),
              std::string::npos)
        << done.Err;
}

// A summary writes nothing before its end: the signal is sent once the run
// catches it. Its row is written, and says that it was interrupted.
TEST(Interrupted, SummaryWritesItsRowSayingSo)
{
    for (const Stop& stop : Stops) {
        SCOPED_TRACE(stop.Name);
        LiveRun run({"--ticks", "2000", "--precision", "double", "--summary"});
        ASSERT_TRUE(run.WaitUntilCatching(stop.Signal));
        run.Signal(stop.Signal);
        const Finished done = run.Finish();
        EXPECT_EQ(done.Status, 128 + stop.Signal);
        const std::vector<std::string> lines = Lines(done.Out);
        ASSERT_EQ(lines.size(), 2u) << done.Out;
        EXPECT_NE(lines[1].find(",Interrupted by " + std::string(stop.Name) + " at "), std::string::npos)
            << lines[1];
        EXPECT_TRUE(done.Err.starts_with("soliton-run: Interrupted by " + std::string(stop.Name) + " at "))
            << done.Err;
    }
}

// soliton-run | head -1: once the reader has gone, the next write fails, and
// the course and the sweep say so with the system's reason and status 1.
TEST(Interrupted, ReaderGoneIsAFailedWrite)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--ticks", "100000", "--precision", "double"},
          std::vector<std::string>{"--ticks", "20", "--pendulums", "30", "--jobs", "1", "--sweep",
                                   "friction=0:0.2:20"}}) {
        SCOPED_TRACE(args.back());
        LiveRun run(args);
        ASSERT_TRUE(run.ReadLines(2)) << "the header and the first row";
        run.CloseOutput();
        const Finished done = run.Finish();
        EXPECT_EQ(done.Status, 1) << done.Err;
        EXPECT_NE(done.Err.find("Cannot write the output: Broken pipe"), std::string::npos) << done.Err;
    }
}

} // namespace
