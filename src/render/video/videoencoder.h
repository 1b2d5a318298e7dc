#pragma once

#include "video/picturesink.h"
#include "video/videoformat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace soliton {

// What a recording is: its format, the size of its pictures and how many of
// them play in a second.
struct VideoSettings {
    VideoFormat Format = VideoFormat::WebM;
    int Width = 0;
    int Height = 0;
    int FramesPerSecond = 10;
};

// Encodes pictures into a video file through FFmpeg's libraries: WebM with
// VP9, MP4 with H.264 in fragments of a second each (so that a file cut short
// still plays up to its last whole second), animated GIF (the colours of
// GifPalette) and animated WebP, both looping. The codecs need even
// dimensions, so a picture of odd width or height is padded with a white
// column or row on the right or at the bottom.
//
// The file is written through an OutputFile: the target is replaced only by
// Finish, once every byte is written and flushed; until then, and after any
// failure, the old file stays as it was, and an encoder destroyed without
// Finish removes what it wrote. Failures throw std::runtime_error naming the
// file: a write that failed with the system's reason ("Cannot write
// '<path>': No space left on device"), anything else with FFmpeg's.
class VideoEncoder : public PictureSink {
public:
    // Opens the codec and the file and writes the container's header. Throws
    // std::invalid_argument for a size below 1 × 1 or beyond the codecs'
    // 16384 × 16384, or frames per second outside 1 ... 120.
    VideoEncoder(const std::string& path, const VideoSettings& settings);
    ~VideoEncoder() override;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Encodes the next picture, which must have the settings' size (else
    // std::invalid_argument, nothing encoded).
    void Add(const VideoFrame& frame) override;

    // The pictures added so far.
    std::int64_t Frames() const;

    // The size of the encoded pictures: the settings' rounded up to even.
    int EncodedWidth() const;
    int EncodedHeight() const;

    // Encodes what the codec still holds, ends the container and puts the
    // file in place of the target. Throws std::runtime_error when no picture
    // was added (nothing is written then) or the file cannot be finished.
    // Once only.
    void Finish() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace soliton
