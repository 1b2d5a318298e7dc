#include "video/videorecorder.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

// What a sink was given, shared with the test after the recorder took it.
struct SinkLog {
    std::vector<int> Widths; // each picture's width, which tells them apart
    bool Finished = false;
    bool Destroyed = false;
};

// A sink that holds its first picture until the test lets it go, and fails at
// a chosen picture.
class GatedSink : public PictureSink {
public:
    GatedSink(SinkLog& log, int failAt = -1) : log(log), failAt(failAt) {}
    ~GatedSink() override { log.Destroyed = true; }

    void Add(const VideoFrame& frame) override
    {
        if (log.Widths.empty()) {
            entered.set_value();
            release.get_future().wait();
        }
        if (static_cast<int>(log.Widths.size()) == failAt)
            throw std::runtime_error("Cannot write 'movie.webm': No space left on device");
        log.Widths.push_back(frame.Width);
    }
    void Finish() override { log.Finished = true; }

    std::promise<void> entered;
    std::promise<void> release;

private:
    SinkLog& log;
    int failAt;
};

VideoFrame Frame(int width)
{
    return {width, 1, std::vector<std::uint8_t>(std::size_t(width) * 4)};
}

// A sink slower than the pictures: they wait up to the queue's capacity, and
// the rest are dropped and counted, never waited for.
TEST(VideoRecorder, QueuesWithinItsCapacityAndDropsTheRest)
{
    SinkLog log;
    auto sink = std::make_unique<GatedSink>(log);
    GatedSink& gate = *sink;
    std::future<void> entered = gate.entered.get_future();
    VideoRecorder recorder(std::move(sink), 2);
    EXPECT_TRUE(recorder.Offer(Frame(1)));
    entered.wait();
    EXPECT_TRUE(recorder.Offer(Frame(2)));
    EXPECT_TRUE(recorder.Offer(Frame(3)));
    EXPECT_FALSE(recorder.Offer(Frame(4)));
    const VideoRecorder::Progress waiting = recorder.Status();
    EXPECT_EQ(waiting.Queued, 2u);
    EXPECT_EQ(waiting.Dropped, 1);
    EXPECT_EQ(waiting.Encoded, 0);
    gate.release.set_value();
    recorder.Finish();
    EXPECT_EQ(log.Widths, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(log.Finished);
    const VideoRecorder::Progress done = recorder.Status();
    EXPECT_EQ(done.Encoded, 3);
    EXPECT_EQ(done.Queued, 0u);
}

// A failure on the encoder's thread abandons the file at once: Finish throws
// it, and the sink is never finished.
TEST(VideoRecorder, ReportsAFailureAndAbandonsTheFile)
{
    SinkLog log;
    auto sink = std::make_unique<GatedSink>(log, 1);
    GatedSink& gate = *sink;
    VideoRecorder recorder(std::move(sink), 8);
    for (int width = 1; width <= 3; ++width)
        EXPECT_TRUE(recorder.Offer(Frame(width)));
    gate.release.set_value();
    try {
        recorder.Finish();
        ADD_FAILURE() << "no failure reported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot write 'movie.webm': No space left on device");
    }
    EXPECT_EQ(log.Widths, std::vector<int>{1});
    EXPECT_FALSE(log.Finished);
    EXPECT_TRUE(log.Destroyed);
    EXPECT_EQ(recorder.Status().Failure, "Cannot write 'movie.webm': No space left on device");
}

// Destroyed without Finish (the program ends abruptly): the sink is
// abandoned, never finished.
TEST(VideoRecorder, AbandonsWhenDestroyedUnfinished)
{
    SinkLog log;
    {
        auto sink = std::make_unique<GatedSink>(log);
        sink->release.set_value();
        VideoRecorder recorder(std::move(sink), 4);
        recorder.Offer(Frame(1));
    }
    EXPECT_FALSE(log.Finished);
    EXPECT_TRUE(log.Destroyed);
}

} // namespace
