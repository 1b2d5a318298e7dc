#pragma once

#include "video/picturesink.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace soliton {

// Hands pictures to a sink (a VideoEncoder) on a thread of its own, so that
// whoever makes them (the window's animation, an offline run) never waits for
// the encoder. Pictures
// wait in a queue of at most Capacity; one offered while the queue is full is
// dropped and counted, never waited for. A failure on the thread (a full
// disk) abandons the file, leaving the old one as it was; it is kept to be
// read by Progress and thrown by Finish, and every picture offered after it
// is refused.
class VideoRecorder {
public:
    // Takes the sink, to which nothing else may be added; capacity is at
    // least 1.
    VideoRecorder(std::unique_ptr<PictureSink> sink, std::size_t capacity);

    // Abandons the recording: the thread ends after the picture under way and
    // the file is not put in place.
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Hands a picture to the thread without waiting: true when queued, false
    // when it was dropped (the queue full, or the recording failed).
    bool Offer(VideoFrame frame);

    struct Progress {
        std::int64_t Encoded = 0; // pictures in the file
        std::size_t Queued = 0;   // pictures waiting for the encoder
        std::int64_t Dropped = 0; // pictures offered to a full queue
        std::string Failure;      // empty while the recording goes well
    };
    Progress Status() const;

    // How many pictures may wait.
    std::size_t Capacity() const;

    // Waits for the queued pictures, then finishes the sink (for an encoder,
    // its file). Throws the thread's failure, or Finish's. Once
    // only; the recording is over afterwards either way.
    void Finish();

private:
    void Encode();

    std::unique_ptr<PictureSink> sink;
    const std::size_t capacity;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<VideoFrame> queue;
    std::int64_t encoded = 0;
    std::int64_t dropped = 0;
    std::string failure;
    bool ending = false;  // no more pictures come: encode the queue, then stop
    bool abandon = false; // stop after the picture under way
    std::thread thread;
};

} // namespace soliton
