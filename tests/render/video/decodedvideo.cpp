/*
 * Reads a recorded video file back into memory so tests can check its pictures pixel by pixel.
 * DecodeVideo opens the container with FFmpeg, chooses its best video stream and sends each packet
 * of that stream to the decoder. Every picture the decoder gives is converted by swscale to packed
 * 8-bit RGB and appended to Frames, while the container, codec name and average frame rate are
 * taken from the stream. The Contexts object owns every FFmpeg handle, so they are freed on return
 * and when Fail throws alike. Pixel then indexes the packed frames by row and column.
 */
#include "tests/render/video/decodedvideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace soliton {

std::array<int, 3> DecodedVideo::Pixel(std::size_t frame, int x, int y) const
{
    // Frames are packed rows of Width pixels at 3 bytes each, so with a width of 902, pixel (1, 2)
    // starts at (2 × 902 + 1) × 3 = 5415; at() throws on an unknown frame number.
    const std::uint8_t* p =
        Frames.at(frame).data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)) * 3;
    return {p[0], p[1], p[2]};
}

namespace {

// The destructor frees every handle in reverse order of use; the FFmpeg free functions take null
// handles, so it works however far decoding got.
struct Contexts {
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scale = nullptr;
    ~Contexts()
    {
        sws_freeContext(Scale);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        avformat_close_input(&Format);
    }
};

void Fail(const std::string& path, const std::string& what)
{
    throw std::runtime_error("Cannot decode '" + path + "': " + what);
}

} // namespace

DecodedVideo DecodeVideo(const std::string& path)
{
    Contexts c;
    if (avformat_open_input(&c.Format, path.c_str(), nullptr, nullptr) < 0)
        Fail(path, "cannot open it");
    if (avformat_find_stream_info(c.Format, nullptr) < 0)
        Fail(path, "no stream information");
    const AVCodec* decoder = nullptr;
    // av_find_best_stream also returns the decoder for the chosen stream, and either a negative
    // index or a null decoder means there is no usable video.
    const int index = av_find_best_stream(c.Format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        Fail(path, "no video stream");
    const AVStream* stream = c.Format->streams[index];
    c.Codec = avcodec_alloc_context3(decoder);
    // The stream's codec parameters are copied into the context before it is opened, so the
    // decoder knows the stream's size and format.
    avcodec_parameters_to_context(c.Codec, stream->codecpar);
    if (avcodec_open2(c.Codec, decoder, nullptr) < 0)
        Fail(path, "cannot open the decoder");
    c.Frame = av_frame_alloc();
    c.Packet = av_packet_alloc();

    DecodedVideo video;
    video.Container = c.Format->iformat->name;
    video.Codec = decoder->name;
    // A zero denominator means the container gives no average rate, and FramesPerSecond then stays
    // 0.
    if (stream->avg_frame_rate.den != 0)
        video.FramesPerSecond = av_q2d(stream->avg_frame_rate);

    const auto take = [&] {
        for (;;) {
            // The decoder may hold back several pictures or none for each packet; EAGAIN asks for
            // more input, and EOF comes only after the flush below.
            const int received = avcodec_receive_frame(c.Codec, c.Frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                Fail(path, "a picture does not decode");
            // Width and Height are overwritten by each picture, so they end up as the last
            // picture's size.
            video.Width = c.Frame->width;
            video.Height = c.Frame->height;
            // sws_getCachedContext keeps the previous converter when the size and pixel format are
            // the same and makes a new one when they change.
            c.Scale = sws_getCachedContext(c.Scale, c.Frame->width, c.Frame->height,
                                           static_cast<AVPixelFormat>(c.Frame->format), c.Frame->width,
                                           c.Frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            // swscale writes whole aligned blocks: converted into rows of an
            // aligned stride, then packed.
            const int stride = (c.Frame->width * 3 + 63) / 64 * 64;
            // The 64 bytes after the last row give room for a block that runs past its end.
            std::vector<std::uint8_t> aligned(static_cast<std::size_t>(stride) * c.Frame->height + 64);
            std::uint8_t* planes[] = {aligned.data()};
            const int strides[] = {stride};
            sws_scale(c.Scale, c.Frame->data, c.Frame->linesize, 0, c.Frame->height, planes, strides);
            std::vector<std::uint8_t> rgb(static_cast<std::size_t>(c.Frame->width) * c.Frame->height * 3);
            // Each row's first width × 3 bytes are copied, dropping the stride's padding.
            for (int y = 0; y < c.Frame->height; ++y)
                std::copy_n(aligned.data() + static_cast<std::ptrdiff_t>(y) * stride, c.Frame->width * 3,
                            rgb.data() + static_cast<std::ptrdiff_t>(y) * c.Frame->width * 3);
            video.Frames.push_back(std::move(rgb));
        }
    };
    while (av_read_frame(c.Format, c.Packet) >= 0) {
        // Packets of other streams are skipped, as are packets the decoder refuses.
        if (c.Packet->stream_index == index && avcodec_send_packet(c.Codec, c.Packet) >= 0)
            take();
        // Each packet is unreferenced after use, as av_read_frame refills it every time.
        av_packet_unref(c.Packet);
    }
    // A null packet puts the decoder into draining, and the last take collects the pictures it was
    // still holding.
    avcodec_send_packet(c.Codec, nullptr);
    take();
    return video;
}

} // namespace soliton
