#pragma once

#include "analysis/kinktracker.h"
#include "form/drawchain.h"

#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace soliton {

struct TickSample;

class ChainForm;

// View > Presentation: a window of its own that shows the main window's row
// scaled to fill it, for a projector. It follows the row as the analysis
// window does (after every Reset, tick, Step and change of the row) and draws
// it with Qt's painter in the window's own coordinates, so that it is sharp at
// any size and display scale: the axis, the pendulums with their disks (the
// front one yellow), the bands, a scale bar in metres, and large readouts of
// the time, the energies and, when there is one, the leading kink's speed.
// Where the pendulums stand closer than a few pixels only the line of their
// tips is drawn.
//
// With Follow, the view keeps the leading kink in the middle at a scale that
// shows some twenty pendulums across; otherwise the whole row fits the width.
//
// Its owner gives it the main window's commands, whose keys then work in it;
// Escape first lets go of a pendulum the hand holds, then closes the view.
class PresentationView : public QWidget {
    Q_OBJECT

public:
    explicit PresentationView(ChainForm& form, QWidget* parent = nullptr);

    // Whether the view follows the leading kink.
    void SetFollow(bool follow);
    bool Following() const;

    // Where the tip of pendulum i is drawn, in the view's coordinates, at its
    // size now; for tests.
    QPointF TipAt(std::int32_t i) const;

    // The scale of the drawing now, pixels per metre.
    double PixelsPerMetre() const;

    // What the view's kink tracker reads now: the speed it shows.
    const KinkReading& Reading() const { return reading; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Reads the row there is after a drawing of the main window.
    void Take();
    void Restart();
    // The form sampled the row within a tick: the tracker takes it, so that
    // the kink's speed is known at every speed of the animation.
    void TakeSample(const TickSample& sample);

    // The left end of the view along the row (m) and its scale (px/m).
    struct Mapping {
        double Left = 0;
        double Scale = 1;
        double Axis = 0; // the axis's height, px
    };
    Mapping MappingNow() const;

    ChainForm& form;
    std::vector<double> angles;
    double spacing = 0;
    double arm = 0;
    RowReadouts readouts;
    KinkTracker tracker;
    KinkReading reading;
    bool follow = false;
};

} // namespace soliton
