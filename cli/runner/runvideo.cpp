/*
 * Records the run as a video: each written row is drawn into a QImage through a Canvas, copied
 * line by line into a VideoFrame and handed at once to the encoder. The constructor opens the
 * encoder, allocates the image and the frame buffer at the options' size and picks the view.
 * Receive uses a plan from PlanOf and the same IsRowWritten test as the course, so there is one
 * frame for each row written.
 */
#include "runner/runvideo.h"

#include "picture/readouts.h"
#include "picture/rowpicture.h"
#include "text/numbertext.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace soliton {

namespace {

// Only the format, size and frame rate are copied; the file name goes to the encoder on its own.
VideoSettings SettingsOf(const VideoOptions& video)
{
    VideoSettings settings;
    settings.Format = video.Format;
    settings.Width = video.Width;
    settings.Height = video.Height;
    settings.FramesPerSecond = video.FramesPerSecond;
    return settings;
}

// The window's picture is 900 × 449 pixels; its readouts grow with a larger
// frame and keep their size in a smaller one.
constexpr double PictureWidth = 900;
constexpr double PictureHeight = 449;

} // namespace

RunVideo::RunVideo(const RunOptions& options, Engine& engine)
    : options(options), plan(PlanOf(options)), engine(engine),
      encoder(options.Video.File, SettingsOf(options.Video)),
      image(options.Video.Width, options.Video.Height, QImage::Format_RGB32), canvas(image)
{
    // A null QImage means the pixels could not be allocated, for example for a very large frame.
    if (image.isNull())
        throw std::runtime_error("Cannot record into " + Quoted(options.Video.File) + ": no memory for frames of " +
                                 std::to_string(options.Video.Width) + " × " + std::to_string(options.Video.Height) +
                                 " pixels");
    image.fill(Qt::white);
    if (options.Video.View == VideoView::Fit)
        view.SetFitted();
    // Takes the smaller of the two ratios, never below 1: a 1800 × 898 frame gives 2, while a 450
    // × 224 frame stays at 1.
    readoutSize = std::max(1.0, std::min(options.Video.Width / PictureWidth, options.Video.Height / PictureHeight));
    frame.Width = options.Video.Width;
    frame.Height = options.Video.Height;
    // Four bytes per pixel, the size of one Format_RGB32 pixel, so each scanline of the image
    // fills one line of the frame exactly.
    frame.Pixels.resize(static_cast<std::size_t>(frame.Width) * static_cast<std::size_t>(frame.Height) * 4);
}

void RunVideo::Receive(const Sample& sample, const SampleRow&)
{
    if (!IsRowWritten(options, plan, sample))
        return;
    DrawRowPicture(canvas, frame.Width, frame.Height, engine, view, drawn, std::nullopt, sample.Front);
    DrawReadoutsCorner(image, {sample.Front, sample.Time, sample.Kinetic, sample.Potential, sample.Spring}, '.',
                       readoutSize);
    // Each line is fetched through constScanLine, which addresses it by the image's own line
    // stride, and is copied into the frame's tightly packed buffer.
    const std::size_t row = static_cast<std::size_t>(frame.Width) * 4;
    for (int y = 0; y < frame.Height; ++y)
        std::memcpy(frame.Pixels.data() + row * static_cast<std::size_t>(y), image.constScanLine(y), row);
    encoder.Add(frame);
}

std::int64_t RunVideo::Frames() const
{
    return encoder.Frames();
}

void RunVideo::Finish()
{
    encoder.Finish();
}

} // namespace soliton
