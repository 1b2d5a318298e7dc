#pragma once

#include <cstdint>

namespace soliton {

// What of the row the view needs to lay it into the image.
struct RowGeometry {
    std::int32_t Count = 0;     // number of pendulums
    long double Spacing = 0;    // distance between neighbours, m
    long double ArmLength = 0;  // axis to the tips, m
    long double Scale = 0;      // the typed drawing scale, px/m
};

// How the row is laid into the image: the column where the row begins, the
// pixels per metre along the row and across it, and the height of the axis.
// Image x of a place along the row (m) is OriginX + position * ScaleX; the
// tip of an arm at angle phi stands at AxisY + cos(phi) * ArmLength * ScaleY.
struct ViewMapping {
    double OriginX = 20;
    double ScaleX = 0;
    double AxisY = 0;
    double ScaleY = 0;
};

// The view of the row in the image. It starts at the typed scale, which draws
// the row exactly as the scale field says; "fit row" lays the whole row
// across the image; zooming and panning leave either for a free view. Typed
// and fitted views follow the row they are shown (a new row after a Reset is
// fitted again); a free view keeps its mapping. Zooming changes the scale
// along the row only: the arms keep their height, so a long row zoomed out
// still shows its kink.
class RowView {
public:
    enum class Mode { Typed, Fitted, Free };

    Mode GetMode() const;

    // Back to the typed scale.
    void SetTyped();

    // The whole row in the image, now and after every Reset.
    void SetFitted();

    // Settles the mapping for the row in an image of the given size: the
    // typed scale puts pendulum 0 at column 20 and the axis at mid-height
    // with the typed scale both ways; a fitted view puts pendulum 0 at column
    // 20 and the last at 20 columns from the right edge, with the arms at the
    // typed scale unless they would then leave the image. A free view keeps
    // its mapping. A row whose length is zero or not finite is shown at the
    // typed scale.
    void Follow(const RowGeometry& row, int width, int height);

    // The mapping settled last.
    const ViewMapping& Mapping() const;

    // Zooms along the row by factor about image column x, which keeps the
    // place along the row it shows. The view becomes free.
    void ZoomAt(double x, double factor);

    // Moves the picture by dx, dy pixels. The view becomes free.
    void PanBy(double dx, double dy);

    // The place along the row (m) that image column x shows, and back.
    double PositionAt(double x) const;
    double ColumnOf(double position) const;

private:
    Mode mode = Mode::Typed;
    ViewMapping mapping;
};

} // namespace soliton
