/*
 * Records the picture after each ChainAdvanced into a VideoRecorder. Start sizes the frames and
 * the queue from the picture's size in device pixels. Capture converts the picture to 32-bit
 * pixels, optionally draws the readouts, packs the lines into a VideoFrame and offers it to the
 * recorder. A failure the recorder reports ends the recording at once and emits Failed. Stop takes
 * the recorder out before finishing it.
 */
#include "mainwindow/videorecording.h"

#include "mainwindow/statusfields.h"
#include "picture/readouts.h"
#include "form/decimalseparator.h"
#include "form/drawchain.h"
#include "form/imageview.h"
#include "form/chainform.h"
#include "video/videoencoder.h"
#include "video/videoformat.h"
#include "video/videorecorder.h"

#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace soliton {

// The recording field is added to the status bar at construction and stays hidden until Start.
VideoRecording::VideoRecording(ChainForm& owner, StatusFields& status)
    : QObject(&owner), form(owner), field(status.AddField("RecordingField", QString()))
{
    field->hide();
    connect(&form, &ChainForm::ChainAdvanced, this, &VideoRecording::Capture);
}

VideoRecording::~VideoRecording() = default;

bool VideoRecording::Recording() const
{
    return recorder != nullptr;
}

void VideoRecording::Start(const QString& target, bool withReadouts)
{
    if (recorder)
        throw std::logic_error("VideoRecording::Start while recording");
    // The size is in device pixels. For example, 800×400 at a ratio of 2 gives frames of 1600×800.
    const QSize size = form.Image1->size() * form.Image1->devicePixelRatioF();
    VideoSettings settings;
    settings.Format = VideoFormatOfPath(target.toStdString());
    settings.Width = size.width();
    settings.Height = size.height();
    // 4 bytes per pixel. At 1600×800 a frame is 5,120,000 bytes, so 64 MiB holds 13 frames. Frames
    // larger than half the budget still get a queue of 2.
    const std::size_t frameBytes = static_cast<std::size_t>(settings.Width) * static_cast<std::size_t>(settings.Height) * 4;
    // The encoder is constructed first. If it throws, recorder stays null and readouts, path and
    // the field are left unchanged.
    recorder = std::make_unique<VideoRecorder>(std::make_unique<VideoEncoder>(target.toStdString(), settings),
                                               std::max<std::size_t>(2, QueueBytes / frameBytes));
    readouts = withReadouts;
    path = target;
    ShowProgress();
    field->show();
}

void VideoRecording::Stop()
{
    if (!recorder)
        return;
    // The recorder is moved out before Finish, so even if Finish throws, Recording() is false and
    // the recorder is destroyed on leaving the scope.
    const std::unique_ptr<VideoRecorder> ending = std::move(recorder);
    field->hide();
    ending->Finish();
}

void VideoRecording::Capture()
{
    if (!recorder)
        return;
    // A null picture gives no frame and no change to the progress.
    QImage picture = form.Image1->Picture().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return;
    if (readouts) {
        // A ratio of 1 makes the painter draw in the frame's own pixels instead of scaling by the
        // screen's ratio.
        picture.setDevicePixelRatio(1);
        DrawReadoutsCorner(picture, form.ShownReadouts(), DecimalSeparator());
    }
    VideoFrame frame{picture.width(), picture.height(), {}};
    // Lines are copied one by one into a tightly packed buffer of width×4 bytes per line, because
    // constScanLine gives each line separately.
    const std::size_t row = static_cast<std::size_t>(frame.Width) * 4;
    frame.Pixels.resize(row * static_cast<std::size_t>(frame.Height));
    for (int y = 0; y < frame.Height; ++y)
        std::memcpy(frame.Pixels.data() + row * static_cast<std::size_t>(y), picture.constScanLine(y), row);
    recorder->Offer(std::move(frame));
    const std::string failure = recorder->Status().Failure;
    // The recorder is dropped here, so a later Stop returns at once.
    if (!failure.empty()) {
        recorder.reset();
        field->hide();
        emit Failed(QString::fromStdString(failure));
        return;
    }
    ShowProgress();
}

void VideoRecording::ShowProgress()
{
    const VideoRecorder::Progress progress = recorder->Status();
    // Counts queued frames as recorded. For example, 40 encoded, 3 queued and 2 dropped read
    // "Recording: 43 frames, 3 waiting, 2 dropped". A single waiting frame is not mentioned.
    QString text = tr("Recording: %1 frames").arg(progress.Encoded + static_cast<std::int64_t>(progress.Queued));
    if (progress.Queued > 1)
        text += tr(", %1 waiting").arg(progress.Queued);
    if (progress.Dropped > 0)
        text += tr(", %1 dropped").arg(progress.Dropped);
    field->setText(text);
}

} // namespace soliton
