/*
 * Maps each video format to its lower-case extension and back, so that a recording's file name
 * alone picks the container. A path's extension is lowered and compared with the extension of each
 * entry in Formats, in order.
 */
#include "video/videoformat.h"

#include "text/numbertext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace soliton {

namespace {

// Every format VideoFormatOfPath tries; a format left out here could never be chosen from a file
// name.
constexpr std::array Formats{VideoFormat::WebM, VideoFormat::Mp4, VideoFormat::Gif, VideoFormat::WebP};

} // namespace

std::string_view VideoFormatExtension(VideoFormat format)
{
    switch (format) {
    case VideoFormat::WebM:
        return "webm";
    case VideoFormat::Mp4:
        return "mp4";
    case VideoFormat::Gif:
        return "gif";
    case VideoFormat::WebP:
        return "webp";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    throw std::logic_error("VideoFormatExtension: a format without an extension");
}

VideoFormat VideoFormatOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "out.d/run" has no extension and is
    // refused; "clip." gives an empty extension, which matches none.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string extension = path.substr(dot + 1);
        // Lowering lets "Clip.MP4" match "mp4".
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const VideoFormat format : Formats)
            if (extension == VideoFormatExtension(format))
                return format;
    }
    throw std::invalid_argument("Cannot record into " + Quoted(path) +
                                ": the name must end in .webm, .mp4, .gif or .webp, which chooses the format");
}

} // namespace soliton
