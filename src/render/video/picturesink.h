#pragma once

#include <cstdint>
#include <vector>

namespace soliton {

// One picture of a recording: Height rows of Width pixels, top to bottom, 4
// bytes a pixel in the order blue, green, red, unused (Qt's RGB32 images as
// they lie in memory), with no gap between rows.
struct VideoFrame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// Where a recording's pictures go, one after another: a video file, or
// whatever stands in for one.
class PictureSink {
public:
    virtual ~PictureSink() = default;

    // Takes the next picture.
    virtual void Add(const VideoFrame& frame) = 0;

    // No more pictures come: completes what was made of them. A sink
    // destroyed without Finish abandons it.
    virtual void Finish() = 0;
};

} // namespace soliton
