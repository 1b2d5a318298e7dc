/*
 * Measures the video encoder's processor time per 1920 × 1080 frame in each format. EncoderCase
 * draws 30 synthetic pictures before timing and feeds them in turn to one encoder that writes a
 * temporary file. Each Add is timed with process CPU time rather than wall time, so work on the
 * encoder's other threads counts. The encoder is finished and destroyed before the file is
 * removed. RegisterVideoCases registers one manual-time case per format.
 */
#include "bench/video_cases.h"

#include "bench/case_support.h"
#include "video/videoencoder.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace soliton {

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// Processor seconds of the whole process, the encoder's own threads included.
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // 2 s and 500000000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A picture like the row's: white, a blue axis, and a row of dark strokes
// with coloured tips that sway from one frame to the next.
VideoFrame RowLikePicture(int frame)
{
    // Four bytes per pixel, written blue, green, red by paint. All bytes start at 0xff, so the
    // picture is white and the fourth byte stays 0xff.
    VideoFrame picture{Width, Height, std::vector<std::uint8_t>(std::size_t{Width} * Height * 4, 0xff)};
    const auto paint = [&picture](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        // Points off the picture are ignored, so the shapes below need no bounds of their own.
        if (x < 0 || x >= Width || y < 0 || y >= Height)
            return;
        std::uint8_t* p = &picture.Pixels[(std::size_t(y) * Width + std::size_t(x)) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
    };
    // Two rows at the middle, y 539 and 540, in blue.
    for (int x = 0; x < Width; ++x)
        for (int y = Height / 2 - 1; y <= Height / 2; ++y)
            paint(x, y, 255, 0, 0);
    for (int i = 0; i < 90; ++i) {
        const int x = 20 + i * 21;
        // (i + frame) % 17 - 8 runs from -8 to 8, so a tip lies up to 200 px from the axis in
        // steps of 25. With i = 0 and frame = 3, the term is -5, giving 540 - 125 = 415.
        const int tip = Height / 2 + static_cast<int>(200 * ((i + frame) % 17 - 8) / 8);
        for (int y = std::min(tip, Height / 2); y < std::max(tip, Height / 2); ++y)
            paint(x, y, 0, 0, 0);
        // A disc of radius 5 around the tip, red. The stroke whose index equals frame % 90 gets
        // green too, which makes it yellow.
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                if (dx * dx + dy * dy <= 25)
                    paint(x + dx, tip + dy, 0, i == frame % 90 ? 255 : 0, 255);
    }
    return picture;
}

void EncoderCase(benchmark::State& state, VideoFormat format)
{
    // The process id keeps benchmark processes running side by side from sharing a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("soliton-bench-" + std::to_string(::getpid()) + "." +
                               std::string(VideoFormatExtension(format))))
                                 .string();
    constexpr int Pictures = 30;
    std::vector<VideoFrame> pictures;
    for (int k = 0; k < Pictures; ++k)
        pictures.push_back(RowLikePicture(k));
    {
        // The encoder lives in this block so that it is destroyed before the file is removed
        // below.
        VideoEncoder encoder(path, {format, Width, Height, 10});
        double seconds = 0;
        std::int64_t frame = 0;
        for (auto _ : state) {
            const double start = ProcessSeconds();
            // Frames cycle through the 30 pictures, so drawing costs nothing in the timed loop.
            encoder.Add(pictures[static_cast<std::size_t>(frame++ % Pictures)]);
            const double used = ProcessSeconds() - start;
            state.SetIterationTime(used);
            seconds += used;
        }
        ReportShareOfInterval(state, seconds);
        // 1.5 s of processor time over 100 iterations gives 15 ms per frame.
        state.counters["ms_cpu_per_frame"] = 1e3 * seconds / static_cast<double>(state.iterations());
        // Called after the loop, so finishing the file is not timed.
        encoder.Finish();
    }
    std::filesystem::remove(path);
}

} // namespace

void RegisterVideoCases()
{
    for (const VideoFormat format : {VideoFormat::WebM, VideoFormat::Mp4, VideoFormat::Gif, VideoFormat::WebP}) {
        const std::string name = "VideoEncoder/" + std::string(VideoFormatExtension(format)) + "/1920x1080";
        benchmark::RegisterBenchmark(name.c_str(), EncoderCase, format)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(3);
    }
}

} // namespace soliton
