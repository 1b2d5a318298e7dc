#include "video/videoencoder.h"

#include "tests/io/setup/scratchdir.h"
#include "tests/render/video/decodedvideo.h"
#include "tests/render/video/filesizelimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace soliton;

namespace {

constexpr int Width = 901; // odd both ways: padded to 902 × 450
constexpr int Height = 449;
constexpr int Block = 16;

// White, with a square of colour (red, green, blue) whose corner moves 20
// pixels right in each frame.
VideoFrame Picture(int frame, int red, int green, int blue)
{
    VideoFrame picture{Width, Height, std::vector<std::uint8_t>(std::size_t{Width} * Height * 4, 0xff)};
    for (int y = 200; y < 200 + Block; ++y)
        for (int x = 40 + 20 * frame; x < 40 + 20 * frame + Block; ++x) {
            std::uint8_t* p = &picture.Pixels[(std::size_t(y) * Width + std::size_t(x)) * 4];
            p[0] = static_cast<std::uint8_t>(blue);
            p[1] = static_cast<std::uint8_t>(green);
            p[2] = static_cast<std::uint8_t>(red);
        }
    return picture;
}

bool Near(std::array<int, 3> seen, std::array<int, 3> expected, int tolerance)
{
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(seen[c] - expected[c]) > tolerance)
            return false;
    return true;
}

std::string Record(const std::string& path, VideoFormat format, int frames)
{
    VideoEncoder encoder(path, {format, Width, Height, 10});
    for (int k = 0; k < frames; ++k)
        encoder.Add(Picture(k, 255, 255, 0));
    encoder.Finish();
    return path;
}

struct Decodable {
    VideoFormat Format;
    const char* Name;
    const char* Container;
    const char* Codec;
    int Tolerance; // per channel, for the lossy codecs' colours
};

const Decodable DecodableFormats[] = {
    {VideoFormat::WebM, "movie.webm", "matroska,webm", "vp9", 60},
    {VideoFormat::Mp4, "movie.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", 60},
    {VideoFormat::Gif, "movie.gif", "gif", "gif", 0},
};

// Each format decodes back to the pictures put in: their number, the size
// padded to even, the rate, the moving square's colour where it stands in
// each picture, and the white padding.
TEST(VideoEncoder, DecodesBackToThePicturesPutIn)
{
    constexpr int Frames = 12;
    for (const Decodable& format : DecodableFormats) {
        SCOPED_TRACE(format.Name);
        const ScratchDir dir;
        const DecodedVideo video = DecodeVideo(Record(dir.Path(format.Name), format.Format, Frames));
        EXPECT_EQ(video.Container, format.Container);
        EXPECT_EQ(video.Codec, format.Codec);
        EXPECT_EQ(video.Width, 902);
        EXPECT_EQ(video.Height, 450);
        ASSERT_EQ(video.Frames.size(), std::size_t{Frames});
        if (format.Format != VideoFormat::Gif) {
            EXPECT_DOUBLE_EQ(video.FramesPerSecond, 10);
        }
        for (std::size_t k = 0; k < Frames; ++k) {
            const int x = 40 + 20 * static_cast<int>(k) + Block / 2;
            EXPECT_TRUE(Near(video.Pixel(k, x, 200 + Block / 2), {255, 255, 0}, format.Tolerance)) << "frame " << k;
            EXPECT_TRUE(Near(video.Pixel(k, x, 100), {255, 255, 255}, format.Tolerance)) << "frame " << k;
            EXPECT_TRUE(Near(video.Pixel(k, 901, 449), {255, 255, 255}, format.Tolerance)) << "frame " << k;
        }
    }
}

// The chunks of a RIFF file's top level after "WEBP", by their four letters.
std::vector<std::string> WebPChunks(const std::string& bytes)
{
    std::vector<std::string> chunks;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const auto size = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 4])) |
                          static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 5])) << 8 |
                          static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 6])) << 16 |
                          static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 7])) << 24;
        chunks.push_back(bytes.substr(at, 4));
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(at, bytes.size());
    return chunks;
}

// FFmpeg 5.1 reads no animated WebP, so its structure is checked: an
// animation, one frame chunk per picture, of the padded size.
TEST(VideoEncoder, WritesAnAnimatedWebP)
{
    const ScratchDir dir;
    const std::string bytes = ReadText(Record(dir.Path("movie.webp"), VideoFormat::WebP, 5));
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WEBP");
    const std::vector<std::string> chunks = WebPChunks(bytes);
    EXPECT_EQ(chunks, (std::vector<std::string>{"VP8X", "ANIM", "ANMF", "ANMF", "ANMF", "ANMF", "ANMF"}));
    // The canvas's width and height less one, in 24 bits each.
    const auto byte = [&bytes](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
    EXPECT_EQ(byte(24) | byte(25) << 8 | byte(26) << 16, 901);
    EXPECT_EQ(byte(27) | byte(28) << 8 | byte(29) << 16, 449);
}

// The WebP frames are lossless, and opaque whatever the pictures' unused
// byte holds: a picture with zeros there is no transparent picture.
TEST(VideoEncoder, WebPFramesAreLosslessAndOpaque)
{
    const ScratchDir dir;
    const std::string path = dir.Path("zeros.webp");
    {
        VideoEncoder encoder(path, {VideoFormat::WebP, Width, Height, 10});
        for (int k = 0; k < 3; ++k) {
            VideoFrame picture = Picture(k, 255, 0, 0);
            for (std::size_t unused = 3; unused < picture.Pixels.size(); unused += 4)
                picture.Pixels[unused] = 0;
            encoder.Add(picture);
        }
        encoder.Finish();
    }
    const std::string bytes = ReadText(path);
    const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const auto word = [&byte](std::size_t i) { return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24; };
    std::vector<std::string> images; // the image chunk of each frame, after its 16 bytes of placement
    bool firstOpaque = false;
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + word(at + 4) + (word(at + 4) & 1)) {
        if (bytes.substr(at, 4) != "ANMF")
            continue;
        const std::size_t image = at + 8 + 16;
        images.push_back(bytes.substr(image, 4));
        // After the chunk's header: the signature 0x2f, then 14 bits of
        // width, 14 of height, and the bit that says alpha is used.
        if (images.size() == 1 && bytes.substr(image, 4) == "VP8L") {
            EXPECT_EQ(byte(image + 8), 0x2fu);
            firstOpaque = (word(image + 9) >> 28 & 1) == 0;
        }
    }
    EXPECT_EQ(images, (std::vector<std::string>{"VP8L", "VP8L", "VP8L"}));
    EXPECT_TRUE(firstOpaque);
}

// An MP4 cut short (a full disk, a crash) still plays its whole fragments.
TEST(VideoEncoder, AnMp4CutShortStillPlays)
{
    const ScratchDir dir;
    const std::string path = Record(dir.Path("movie.mp4"), VideoFormat::Mp4, 40);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) * 2 / 3);
    EXPECT_GE(DecodeVideo(path).Frames.size(), 10u);
}

std::string MessageOf(const std::function<void()>& attempt)
{
    try {
        attempt();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// A disk that fills while recording: the failure names the file and the
// system's reason, and the old file stays as it was with nothing beside it.
TEST(VideoEncoder, AFullDiskIsReportedAndKeepsTheOldFile)
{
    for (const Decodable& format : DecodableFormats) {
        SCOPED_TRACE(format.Name);
        const ScratchDir dir;
        const std::string path = dir.Path(format.Name);
        WriteText(path, "old");
        std::string message;
        {
            const FileSizeLimit full(1000);
            message = MessageOf([&] { Record(path, format.Format, 40); });
        }
        EXPECT_EQ(message, "Cannot write '" + path + "': File too large");
        EXPECT_EQ(ReadText(path), "old");
        EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.Path("")), {}),
                  std::vector<std::filesystem::path>{path});
    }
}

TEST(VideoEncoder, RefusesWhatItCannotRecord)
{
    const ScratchDir dir;
    const std::string path = dir.Path("movie.webm");
    const struct {
        VideoSettings Settings;
        const char* Message;
    } refusals[] = {
        {{VideoFormat::WebM, 0, 449, 10}, "Cannot record pictures of 0 × 449 pixels: each side must be 1 to 16384"},
        {{VideoFormat::WebM, 900, 16385, 10},
         "Cannot record pictures of 900 × 16385 pixels: each side must be 1 to 16384"},
        {{VideoFormat::WebM, 900, 449, 0}, "Cannot record at 0 frames per second: the rate must be 1 to 120"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(MessageOf([&] { VideoEncoder encoder(path, refusal.Settings); }), refusal.Message);

    VideoEncoder encoder(path, {VideoFormat::WebM, Width, Height, 10});
    VideoFrame small = Picture(0, 0, 0, 0);
    small.Height = 448;
    EXPECT_EQ(MessageOf([&] { encoder.Add(small); }),
              "A picture of 901 × 448 pixels cannot go into a recording of 901 × 449");
    EXPECT_EQ(MessageOf([&] { encoder.Finish(); }),
              "Nothing was recorded into '" + path + "': no picture came while recording");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(VideoFormat, IsChosenByTheExtension)
{
    const struct {
        const char* Path;
        VideoFormat Format;
    } cases[] = {{"a.webm", VideoFormat::WebM}, {"/x.y/a.MP4", VideoFormat::Mp4}, {"a.Gif", VideoFormat::Gif},
                 {"a.webp", VideoFormat::WebP}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoFormatOfPath(c.Path), c.Format) << c.Path;
    for (const char* refused : {"a.avi", "a", "web.m/a", "a.webm.txt"})
        EXPECT_EQ(MessageOf([&] { VideoFormatOfPath(refused); }),
                  std::string("Cannot record into '") + refused +
                      "': the name must end in .webm, .mp4, .gif or .webp, which chooses the format");
}

} // namespace
