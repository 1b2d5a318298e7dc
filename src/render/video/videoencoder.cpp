#include "video/videoencoder.h"

#include "text/numbertext.h"
#include "video/outputfile.h"
#include "video/palette.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <libyuv/convert.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace soliton {

namespace {

constexpr int LargestSide = 16384;
constexpr int IoBufferSize = 1 << 16;

// How each format is written: FFmpeg's muxer and encoder, the encoder's
// picture format and the options of both.
struct Recipe {
    const char* Muxer;
    const char* Encoder;
    AVPixelFormat Pixels;
    // name=value pairs, ':'-separated, as av_dict_parse_string reads them
    const char* EncoderOptions;
    const char* MuxerOptions;
};

Recipe RecipeOf(VideoFormat format)
{
    switch (format) {
    case VideoFormat::WebM:
        // Real-time settings keep the encoder inside a tick: its fastest
        // speed, and no frames held back to look ahead (which would also
        // keep some 25 pictures in memory); constant quality suits the
        // picture's flat colours and thin lines.
        return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P,
                "deadline=realtime:cpu-used=8:row-mt=1:lag-in-frames=0:crf=30:b=0", ""};
    case VideoFormat::Mp4:
        return {"mp4", "libx264", AV_PIX_FMT_YUV420P, "preset=superfast:crf=20",
                "movflags=frag_keyframe+empty_moov+default_base_moof"};
    case VideoFormat::Gif:
        return {"gif", "gif", AV_PIX_FMT_PAL8, "", "loop=0"};
    case VideoFormat::WebP:
        // Lossless at the fastest method: the picture's few flat colours
        // compress to a fraction of the lossy size, at half its cost, with
        // no blur. libwebp works in RGB, so it is given RGB.
        return {"webp", "libwebp_anim", AV_PIX_FMT_RGB32, "lossless=1:compression_level=0:quality=25", "loop=0"};
    }
    throw std::logic_error("RecipeOf: a format without a recipe");
}

AVDictionary* Options(const char* text)
{
    AVDictionary* options = nullptr;
    if (*text != '\0' && av_dict_parse_string(&options, text, "=", ":", 0) < 0)
        throw std::logic_error(std::string("Cannot parse the options ") + text);
    return options;
}

std::string FfmpegReason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

int Even(int n)
{
    return n + (n & 1);
}

} // namespace

struct VideoEncoder::Parts {
    explicit Parts(const std::string& path) : File(path) {}
    ~Parts()
    {
        // A file abandoned after its header (a failed write, a recording
        // dropped unfinished) still has packets queued in the muxer, which
        // only the trailer releases; what it writes goes nowhere.
        if (HeaderWritten && !TrailerWritten)
            av_write_trailer(Format);
        av_frame_free(&Picture);
        av_packet_free(&Packet);
        avcodec_free_context(&Codec);
        if (Format) {
            if (Format->pb) {
                av_freep(&Format->pb->buffer);
                avio_context_free(&Format->pb);
            }
            avformat_free_context(Format);
        }
    }

    OutputFile File;
    VideoSettings Settings;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Codec = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Picture = nullptr;
    AVPacket* Packet = nullptr;
    std::vector<std::uint8_t> Padded; // a picture of odd size padded to even dimensions
    std::size_t PaddedRow = 0;        // bytes from one of its rows to the next
    std::int64_t Frames = 0;
    bool Finished = false;
    bool HeaderWritten = false;  // avformat_write_header succeeded
    bool TrailerWritten = false; // av_write_trailer was called
    // The message of the first write that failed: FFmpeg keeps only a code.
    std::string WriteFailure;

    // Throws for a failed call of FFmpeg (result below 0) or a write that
    // failed meanwhile, which FFmpeg may not have passed on yet.
    void Check(int result, const char* doing)
    {
        if (!WriteFailure.empty())
            throw std::runtime_error(WriteFailure);
        if (result < 0)
            throw std::runtime_error("Cannot record into " + Quoted(File.Path()) + ": " + doing + " failed: " +
                                     FfmpegReason(result));
    }

    static int Write(void* opaque, std::uint8_t* data, int size)
    {
        auto* parts = static_cast<Parts*>(opaque);
        try {
            parts->File.Write(data, static_cast<std::size_t>(size));
            return size;
        } catch (const std::exception& error) {
            if (parts->WriteFailure.empty())
                parts->WriteFailure = error.what();
            return AVERROR(EIO);
        }
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* parts = static_cast<Parts*>(opaque);
        try {
            if (whence & AVSEEK_SIZE)
                return parts->File.Size();
            return parts->File.Seek(offset, whence & ~AVSEEK_FORCE);
        } catch (const std::exception& error) {
            if (parts->WriteFailure.empty())
                parts->WriteFailure = error.what();
            return AVERROR(EIO);
        }
    }

    void Open(const Recipe& recipe)
    {
        const std::string& path = File.Path();
        Check(avformat_alloc_output_context2(&Format, nullptr, recipe.Muxer, path.c_str()), "choosing the container");
        const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.Encoder);
        if (!encoder)
            throw std::runtime_error("Cannot record into " + Quoted(path) + ": this build of FFmpeg has no " +
                                     recipe.Encoder + " encoder");
        Stream = avformat_new_stream(Format, nullptr);
        Codec = avcodec_alloc_context3(encoder);
        Picture = av_frame_alloc();
        Packet = av_packet_alloc();
        if (!Stream || !Codec || !Picture || !Packet)
            throw std::bad_alloc();

        Codec->width = Even(Settings.Width);
        Codec->height = Even(Settings.Height);
        Codec->pix_fmt = recipe.Pixels;
        Codec->time_base = {1, Settings.FramesPerSecond};
        Codec->framerate = {Settings.FramesPerSecond, 1};
        // A key frame, and with MP4 a fragment, every second.
        Codec->gop_size = Settings.FramesPerSecond;
        if (recipe.Pixels == AV_PIX_FMT_YUV420P) {
            // The matrix libyuv converts with (BT.601, limited range),
            // stated so that players agree.
            Codec->colorspace = AVCOL_SPC_SMPTE170M;
            Codec->color_primaries = AVCOL_PRI_SMPTE170M;
            Codec->color_trc = AVCOL_TRC_SMPTE170M;
            Codec->color_range = AVCOL_RANGE_MPEG;
        }
        if (Format->oformat->flags & AVFMT_GLOBALHEADER)
            Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* codecOptions = Options(recipe.EncoderOptions);
        const int opened = avcodec_open2(Codec, encoder, &codecOptions);
        av_dict_free(&codecOptions);
        Check(opened, "opening the encoder");
        Check(avcodec_parameters_from_context(Stream->codecpar, Codec), "describing the stream");
        Stream->time_base = Codec->time_base;

        Picture->format = Codec->pix_fmt;
        Picture->width = Codec->width;
        Picture->height = Codec->height;
        Check(av_frame_get_buffer(Picture, 0), "allocating a picture");
        PaddedRow = static_cast<std::size_t>(Codec->width) * 4;
        if (Codec->width != Settings.Width || Codec->height != Settings.Height)
            Padded.assign(PaddedRow * static_cast<std::size_t>(Codec->height), 0xff);

        auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
        if (!buffer)
            throw std::bad_alloc();
        Format->pb = avio_alloc_context(buffer, IoBufferSize, 1, this, nullptr, &Parts::Write,
                                        File.Seekable() ? &Parts::Seek : nullptr);
        if (!Format->pb) {
            av_free(buffer);
            throw std::bad_alloc();
        }
        Format->pb->seekable = File.Seekable() ? AVIO_SEEKABLE_NORMAL : 0;
        Format->flags |= AVFMT_FLAG_CUSTOM_IO;

        AVDictionary* muxerOptions = Options(recipe.MuxerOptions);
        const int written = avformat_write_header(Format, &muxerOptions);
        av_dict_free(&muxerOptions);
        Check(written, "writing the header");
        HeaderWritten = true;
    }

    // Sends frame (nullptr: the end) and writes every packet the encoder gives back.
    void Encode(const AVFrame* frame)
    {
        Check(avcodec_send_frame(Codec, frame), "encoding a picture");
        for (;;) {
            const int received = avcodec_receive_packet(Codec, Packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            Check(received, "encoding a picture");
            av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
            Packet->stream_index = Stream->index;
            Check(av_interleaved_write_frame(Format, Packet), "writing a picture");
        }
    }

    // Converts frame into Picture, in the encoder's format.
    void Fill(const VideoFrame& frame)
    {
        // A picture of even size is read where it lies; one of odd size is
        // first copied into the white of the padded one.
        const std::uint8_t* source = frame.Pixels.data();
        if (!Padded.empty()) {
            const std::size_t row = static_cast<std::size_t>(frame.Width) * 4;
            for (int y = 0; y < frame.Height; ++y)
                std::memcpy(Padded.data() + static_cast<std::size_t>(y) * PaddedRow,
                            frame.Pixels.data() + static_cast<std::size_t>(y) * row, row);
            source = Padded.data();
        }
        const auto sourceRow = [&](int y) { return source + static_cast<std::size_t>(y) * PaddedRow; };
        Check(av_frame_make_writable(Picture), "preparing a picture");
        switch (Codec->pix_fmt) {
        case AV_PIX_FMT_YUV420P:
            // libyuv's ARGB is our blue, green, red, unused in memory.
            libyuv::ARGBToI420(source, static_cast<int>(PaddedRow), Picture->data[0], Picture->linesize[0],
                               Picture->data[1], Picture->linesize[1], Picture->data[2], Picture->linesize[2],
                               Codec->width, Codec->height);
            break;
        case AV_PIX_FMT_RGB32:
            // The unused byte becomes an opaque alpha, so that nothing of the
            // picture turns transparent.
            for (int y = 0; y < Codec->height; ++y) {
                std::uint8_t* target = Picture->data[0] + static_cast<std::ptrdiff_t>(y) * Picture->linesize[0];
                std::memcpy(target, sourceRow(y), PaddedRow);
                for (std::size_t x = 3; x < PaddedRow; x += 4)
                    target[x] = 0xff;
            }
            break;
        default:
            std::memcpy(Picture->data[1], GifPalette().data(), 256 * 4);
            for (int y = 0; y < Codec->height; ++y)
                ToGifPalette(sourceRow(y), Codec->width,
                             Picture->data[0] + static_cast<std::ptrdiff_t>(y) * Picture->linesize[0]);
        }
    }
};

VideoEncoder::VideoEncoder(const std::string& path, const VideoSettings& settings)
{
    if (settings.Width < 1 || settings.Height < 1 || settings.Width > LargestSide || settings.Height > LargestSide)
        throw std::invalid_argument("Cannot record pictures of " + std::to_string(settings.Width) + " × " +
                                    std::to_string(settings.Height) + " pixels: each side must be 1 to " +
                                    std::to_string(LargestSide));
    if (settings.FramesPerSecond < 1 || settings.FramesPerSecond > 120)
        throw std::invalid_argument("Cannot record at " + std::to_string(settings.FramesPerSecond) +
                                    " frames per second: the rate must be 1 to 120");
    const Recipe recipe = RecipeOf(settings.Format);
    // Failures come back as exceptions; the codecs' chatter (x264's
    // statistics at the end) stays off the terminal.
    av_log_set_level(AV_LOG_ERROR);
    parts = std::make_unique<Parts>(path);
    parts->Settings = settings;
    parts->Open(recipe);
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::Add(const VideoFrame& frame)
{
    const VideoSettings& settings = parts->Settings;
    if (frame.Width != settings.Width || frame.Height != settings.Height ||
        frame.Pixels.size() != static_cast<std::size_t>(frame.Width) * static_cast<std::size_t>(frame.Height) * 4)
        throw std::invalid_argument("A picture of " + std::to_string(frame.Width) + " × " +
                                    std::to_string(frame.Height) + " pixels cannot go into a recording of " +
                                    std::to_string(settings.Width) + " × " + std::to_string(settings.Height));
    if (parts->Finished)
        throw std::logic_error("VideoEncoder::Add after Finish");
    parts->Fill(frame);
    parts->Picture->pts = parts->Frames;
    parts->Encode(parts->Picture);
    ++parts->Frames;
}

std::int64_t VideoEncoder::Frames() const
{
    return parts->Frames;
}

int VideoEncoder::EncodedWidth() const
{
    return parts->Codec->width;
}

int VideoEncoder::EncodedHeight() const
{
    return parts->Codec->height;
}

void VideoEncoder::Finish()
{
    if (parts->Finished)
        throw std::logic_error("VideoEncoder::Finish twice");
    parts->Finished = true;
    if (parts->Frames == 0)
        throw std::runtime_error("Nothing was recorded into " + Quoted(parts->File.Path()) +
                                 ": no picture came while recording");
    parts->Encode(nullptr);
    parts->TrailerWritten = true;
    parts->Check(av_write_trailer(parts->Format), "ending the file");
    avio_flush(parts->Format->pb);
    parts->Check(parts->Format->pb->error, "writing the file");
    parts->File.Commit();
}

} // namespace soliton
