#include "viewedrow.h"

#include "chain.h"
#include "fpfault.h"
#include "front.h"

#include <QColor>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The first and one past the last index of the pendulums whose figures can
// reach into the columns -margin ... width + margin, or whose band can.
struct IndexRange {
    std::int32_t First = 0;
    std::int32_t End = 0;
};

IndexRange WithinReach(const ViewMapping& mapping, double step, std::int32_t width, double margin)
{
    if (step == 0)
        return {0, Sol.N};
    double a = (-margin - mapping.OriginX) / step;
    double b = (width + margin - mapping.OriginX) / step;
    if (a > b)
        std::swap(a, b);
    const double last = Sol.N - 1;
    if (!(b >= 0) || !(a <= last))
        return {0, 0};
    // One more at each end, for the band that runs from it into the image.
    return {static_cast<std::int32_t>(std::max(0.0, std::floor(a) - 1)),
            static_cast<std::int32_t>(std::min(last, std::ceil(b) + 1)) + 1};
}

// A pixel coordinate: value rounded to the nearest integer and held within
// a range no figure needs to leave; a value that is not finite or beyond 64
// bits raises the invalid-operation flag in the rounding.
std::int32_t Pixel(double value)
{
    const long long rounded = std::llrint(value);
    return static_cast<std::int32_t>(std::clamp(rounded, -1000000000LL, 1000000000LL));
}

class ViewedRow {
public:
    ViewedRow(const ViewMapping& mapping, std::int32_t width)
        : mapping(mapping), width(width), step(static_cast<double>(Sol.Spacing) * mapping.ScaleX),
          tipScale(static_cast<double>(Sol.ArmLength) * mapping.ScaleY), axis(Pixel(mapping.AxisY))
    {
    }

    double Step() const
    {
        return step;
    }

    std::int32_t Axis() const
    {
        return axis;
    }

    std::int32_t X(std::int32_t i) const
    {
        return Pixel(mapping.OriginX + i * step);
    }

    std::int32_t TipY(std::int32_t i) const
    {
        return Pixel(mapping.AxisY + std::cos(static_cast<double>(Sol.Phi[i])) * tipScale);
    }

    // The stroke from the axis to the tip and a disk 10 pixels across there,
    // filled with the current brush.
    void DrawPendulum(Canvas& canvas, std::int32_t i) const
    {
        const std::int32_t x = X(i);
        const std::int32_t y = TipY(i);
        canvas.MoveTo(x, axis);
        canvas.LineTo(x, y);
        canvas.Ellipse(x - 5, y - 5, x + 5, y + 5);
    }

    // The band of a dense row: per column, the extremes of the tips standing
    // in it, then one fill and one run per column.
    void DrawBand(Canvas& canvas, IndexRange range) const
    {
        constexpr std::int32_t None = std::numeric_limits<std::int32_t>::max();
        std::vector<std::int32_t> top(width, None);
        std::vector<std::int32_t> bottom(width, std::numeric_limits<std::int32_t>::min());
        bool finite = true;
        for (std::int32_t i = range.First; i < range.End; ++i) {
            const double x = mapping.OriginX + i * step;
            const double y = mapping.AxisY + std::cos(static_cast<double>(Sol.Phi[i])) * tipScale;
            finite = finite && std::isfinite(x) && std::isfinite(y);
            const double column = std::nearbyint(x);
            if (!(column >= 0 && column < width))
                continue;
            const std::int32_t c = static_cast<std::int32_t>(column);
            const std::int32_t tip = Pixel(y);
            top[c] = std::min(top[c], tip);
            bottom[c] = std::max(bottom[c], tip);
        }
        if (!finite)
            std::feraiseexcept(FE_INVALID);
        CheckFloatingPointFaults();

        std::vector<ColumnRun> fill;
        std::vector<ColumnRun> tips;
        for (std::int32_t c = 0; c < width; ++c) {
            if (top[c] == None)
                continue;
            fill.push_back({c, std::min(axis, top[c]), std::max(axis, bottom[c])});
            tips.push_back({c, top[c], bottom[c]});
        }
        canvas.FillColumns(fill, QColor(255, 176, 176));
        canvas.FillColumns(tips, Qt::black);
    }

private:
    const ViewMapping& mapping;
    std::int32_t width;
    double step;
    double tipScale;
    std::int32_t axis;
};

} // namespace

void DrawViewedRow(Canvas& canvas, const ViewMapping& mapping, std::int32_t width,
                   std::optional<std::int32_t> front)
{
    const ViewedRow row(mapping, width);
    ClearFloatingPointFaults();
    const bool dense = !(std::abs(row.Step()) >= DenseSpacing);
    const IndexRange range = WithinReach(mapping, row.Step(), width, 6);

    canvas.SetPenColor(Qt::blue);
    canvas.SetPenWidth(2);
    canvas.MoveTo(0, row.Axis());
    canvas.LineTo(width, row.Axis());

    canvas.SetPenWidth(1);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::red);
    if (dense) {
        row.DrawBand(canvas, range);
    } else {
        for (std::int32_t i = range.First; i < range.End; ++i)
            row.DrawPendulum(canvas, i);
        CheckFloatingPointFaults();
    }

    const std::int32_t frontIndex = front ? *front : FindFront();
    ClearFloatingPointFaults();
    canvas.SetBrushColor(Qt::yellow);
    row.DrawPendulum(canvas, frontIndex);
    CheckFloatingPointFaults();

    if (!dense && range.End - range.First >= 2) {
        canvas.SetBrushColor(Qt::white);
        std::int32_t x1 = row.X(range.First);
        std::int32_t y1 = row.TipY(range.First);
        for (std::int32_t i = range.First + 1; i < range.End; ++i) {
            const std::int32_t x2 = row.X(i);
            const std::int32_t y2 = row.TipY(i);
            canvas.MoveTo(x1, y1);
            canvas.LineTo(x2, y2);
            x1 = x2;
            y1 = y2;
        }
        CheckFloatingPointFaults();
    }
}
