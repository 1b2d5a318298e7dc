#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLabel;

namespace soliton {

class StatusFields;
class ChainForm;
class VideoRecorder;

// File > Record video…: the picture of the row after every tick (and every
// Step) as one frame of a video played at the animation's ten frames a
// second, encoded on a thread of its own so that the animation never waits.
// While it records, the status bar's recording field counts the frames, and
// says how many wait for the encoder or were dropped because too many waited.
class VideoRecording : public QObject {
    Q_OBJECT

public:
    // The frames wait in a queue of at most this many bytes (at the window's
    // picture size, some 40 frames: four seconds of the encoder falling behind).
    static constexpr std::size_t QueueBytes = std::size_t{64} << 20;

    VideoRecording(ChainForm& form, StatusFields& status);
    ~VideoRecording() override;

    // Starts recording into the file at path, its format chosen by its
    // extension (.webm, .mp4, .gif, .webp), the frames the size of the
    // picture in pixels. With readouts, the time and the three energies are
    // drawn into the frames' top left corner. Throws std::runtime_error or
    // std::invalid_argument naming the file, recording nothing.
    void Start(const QString& path, bool readouts);

    // Whether a recording is under way.
    bool Recording() const;

    // Ends the recording and puts the file in place. Throws what failed
    // (a full disk, no frame recorded) naming the file; the recording is
    // over either way, the old file, if any, kept whole on failure.
    void Stop();

signals:
    // A recording ended on its own because writing it failed; the message
    // says why. Stop has nothing more to do then.
    void Failed(const QString& message);

private:
    void Capture();
    void ShowProgress();

    ChainForm& form;
    QLabel* field;
    std::unique_ptr<VideoRecorder> recorder;
    bool readouts = false;
    QString path;
};

} // namespace soliton
