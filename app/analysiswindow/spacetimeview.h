#pragma once

#include <QWidget>

#include <cstdint>

namespace soliton {

class SpaceTimeMap;

// Shows a space-time map: the position along the row in metres across, the
// simulated time up, the newest line at the top edge; a colour bar of the
// cyclic colour map beside it, axes with units, and the front pendulum marked
// in yellow above the newest line. It draws the map's ring in place.
class SpaceTimeView : public QWidget {
public:
    explicit SpaceTimeView(QWidget* parent = nullptr);

    // The map to show, or none; it must outlive its showing. spacing (m) sets
    // the position axis.
    void SetMap(const SpaceTimeMap* map, double spacing);

    // The index of the front pendulum, marked above the newest line.
    void SetFront(std::int32_t front);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SpaceTimeMap* map = nullptr;
    double spacing = 0;
    std::int32_t front = 0;
};

} // namespace soliton
