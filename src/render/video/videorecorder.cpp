/*
 * Runs a thread that takes pictures off a bounded queue filled by Offer and hands them to the
 * sink. One mutex guards the queue, the counters, the failure text and the two flags, and one
 * condition variable wakes the thread after each change. Finish sets ending, so the thread drains
 * the queue and returns; the destructor also sets abandon, so it stops without draining.
 */
#include "video/videorecorder.h"

#include <stdexcept>
#include <utility>

namespace soliton {

VideoRecorder::VideoRecorder(std::unique_ptr<PictureSink> sinkToUse, std::size_t queueCapacity)
    : sink(std::move(sinkToUse)), capacity(queueCapacity)
{
    // Checked before the thread starts, so a refused construction leaves no thread behind.
    if (!sink || capacity < 1)
        throw std::invalid_argument("VideoRecorder needs a sink and room for a picture");
    thread = std::thread([this] { Encode(); });
}

VideoRecorder::~VideoRecorder()
{
    {
        const std::scoped_lock guard(lock);
        // abandon makes Encode return even while pictures are still queued.
        abandon = true;
        ending = true;
    }
    changed.notify_all();
    // After Finish the thread was already joined and is no longer joinable, so it is not joined
    // twice.
    if (thread.joinable())
        thread.join();
}

bool VideoRecorder::Offer(VideoFrame frame)
{
    {
        const std::scoped_lock guard(lock);
        if (ending)
            throw std::logic_error("VideoRecorder::Offer after Finish");
        // After a failure Encode has returned and cleared the queue, so later pictures could never
        // be encoded and are counted as dropped.
        if (!failure.empty() || queue.size() >= capacity) {
            ++dropped;
            return false;
        }
        queue.push_back(std::move(frame));
    }
    changed.notify_all();
    return true;
}

VideoRecorder::Progress VideoRecorder::Status() const
{
    const std::scoped_lock guard(lock);
    return {encoded, queue.size(), dropped, failure};
}

std::size_t VideoRecorder::Capacity() const
{
    return capacity;
}

void VideoRecorder::Encode()
{
    for (;;) {
        VideoFrame frame;
        {
            std::unique_lock guard(lock);
            // With ending set and the queue empty the loop returns, so Finish's join waits for
            // every queued picture to be added.
            changed.wait(guard, [this] { return abandon || !queue.empty() || ending; });
            if (abandon || queue.empty())
                return;
            frame = std::move(queue.front());
            queue.pop_front();
        }
        try {
            // Called outside the lock, so Offer and Status never wait for the encoder.
            sink->Add(frame);
            const std::scoped_lock guard(lock);
            ++encoded;
        } catch (const std::exception& error) {
            // The file written so far goes at once.
            sink.reset();
            const std::scoped_lock guard(lock);
            // Written under the lock before the thread ends; Finish reads it after the join.
            failure = error.what();
            queue.clear();
            return;
        }
    }
}

void VideoRecorder::Finish()
{
    {
        const std::scoped_lock guard(lock);
        if (ending)
            throw std::logic_error("VideoRecorder::Finish twice");
        ending = true;
    }
    changed.notify_all();
    thread.join();
    // The sink goes with the recording whatever happens: a failed file is
    // removed, never finished later.
    const std::unique_ptr<PictureSink> done = std::move(sink);
    // Read without the lock: the join above orders this after the thread's last write.
    if (!failure.empty())
        throw std::runtime_error(failure);
    // done owns the sink from here on, so it is destroyed when Finish returns or throws.
    done->Finish();
}

} // namespace soliton
