#include "picture/rowview.h"

#include <algorithm>
#include <cmath>

namespace soliton {

namespace {

// Columns kept clear at each end of a fitted row, as the typed scale keeps
// 20 at its start; and pixels kept clear above and below the tips, room for
// half a disk.
constexpr double EndMargin = 20;
constexpr double TipMargin = 6;

} // namespace

RowView::Mode RowView::GetMode() const
{
    return mode;
}

void RowView::SetTyped()
{
    mode = Mode::Typed;
}

void RowView::SetFitted()
{
    mode = Mode::Fitted;
}

void RowView::Follow(const RowGeometry& row, int width, int height)
{
    const double scale = static_cast<double>(row.Scale);
    const double axis = height / 2;
    const double length = static_cast<double>((row.Count - 1) * row.Spacing);
    const bool fittable = row.Count >= 2 && std::isfinite(length) && length != 0;
    if (mode == Mode::Typed || (mode == Mode::Fitted && !fittable)) {
        mapping = {EndMargin, scale, axis, scale};
    } else if (mode == Mode::Fitted) {
        const double across = std::max(1.0, width - 2 * EndMargin);
        const double arm = std::abs(static_cast<double>(row.ArmLength));
        const double room = std::max(1.0, axis - TipMargin);
        const double scaleY = arm * std::abs(scale) > room ? room / arm : scale;
        mapping = {EndMargin, across / length, axis, scaleY};
    }
}

const ViewMapping& RowView::Mapping() const
{
    return mapping;
}

void RowView::ZoomAt(double x, double factor)
{
    mapping.OriginX = x - (x - mapping.OriginX) * factor;
    mapping.ScaleX *= factor;
    mode = Mode::Free;
}

void RowView::PanBy(double dx, double dy)
{
    mapping.OriginX += dx;
    mapping.AxisY += dy;
    mode = Mode::Free;
}

double RowView::PositionAt(double x) const
{
    return (x - mapping.OriginX) / mapping.ScaleX;
}

double RowView::ColumnOf(double position) const
{
    return mapping.OriginX + position * mapping.ScaleX;
}

} // namespace soliton
