#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace soliton {

// A recording read back: its pictures decoded, in order, as 8-bit red,
// green and blue, and what its container says of it.
struct DecodedVideo {
    std::string Container; // FFmpeg's name of the format read, as "matroska,webm"
    std::string Codec;     // the decoder's name, as "vp9"
    int Width = 0;
    int Height = 0;
    double FramesPerSecond = 0; // from the stream's average rate, 0 when unknown
    std::vector<std::vector<std::uint8_t>> Frames; // Width * Height * 3 bytes each

    // The red, green and blue of pixel (x, y) of frame number frame.
    std::array<int, 3> Pixel(std::size_t frame, int x, int y) const;
};

// Decodes every picture of the file at path. Throws std::runtime_error when
// it cannot be opened or holds no video.
DecodedVideo DecodeVideo(const std::string& path);

} // namespace soliton
