#pragma once

#include <string>
#include <string_view>

namespace soliton {

// The containers a recording can be written in, each with its codec.
enum class VideoFormat {
    WebM, // VP9: small files, plays in every browser
    Mp4,  // H.264, fragmented: plays in presentation programs, and plays when cut short
    Gif,  // animated GIF: slides and documents that show no video
    WebP, // animated WebP: as GIF, smaller and in full colour
};

// The format a file name asks for by its extension (.webm, .mp4, .gif,
// .webp, in any case). Throws std::invalid_argument naming the file when the
// extension is none of them.
VideoFormat VideoFormatOfPath(const std::string& path);

// The extension of a format, without the dot: "webm", "mp4", "gif", "webp".
std::string_view VideoFormatExtension(VideoFormat format);

} // namespace soliton
