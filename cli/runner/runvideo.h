#pragma once

#include "picture/canvas.h"
#include "picture/drawnrow.h"
#include "picture/rowview.h"
#include "run/plan.h"
#include "run/receiver.h"
#include "runner/options.h"
#include "video/videoencoder.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace soliton {

// The video of soliton-run's --video: each row the run writes drawn as a
// frame, with the window's own drawing of its picture (picture/rowpicture.h)
// and the readouts corner of its recording, and encoded straight away, so
// that no frame is ever dropped. The frames are drawn at the typed scale or
// with the whole row fitted, at the size of the options.
//
// Drawing needs Qt Gui's fonts: a QGuiApplication (the offscreen platform
// will do) must exist while a RunVideo draws.
class RunVideo final : public Receiver {
public:
    // Opens the file of options.Video, written beside its target until
    // Finish (see VideoEncoder), to follow the runs of engine. Throws
    // std::runtime_error naming the file when it cannot be written.
    RunVideo(const RunOptions& options, Engine& engine);

    // Draws and encodes the frame of every sample the course writes as a row.
    // Throws what the encoder throws (a full disk); a FloatingPointError of
    // the drawing (a scale too large) becomes the run's fault.
    void Receive(const Sample& sample, const SampleRow& row) override;

    // The frames encoded so far.
    std::int64_t Frames() const;

    // Ends the file and puts it in place of the target; throws what failed,
    // the old file kept whole. Without Finish the file is abandoned.
    void Finish();

private:
    const RunOptions& options;
    const RunPlan plan;
    Engine& engine;
    VideoEncoder encoder;
    QImage image;
    Canvas canvas;
    RowView view;
    DrawnRow drawn;
    VideoFrame frame;
    double readoutSize = 1;
};

} // namespace soliton
