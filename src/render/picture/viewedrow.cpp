#include "picture/viewedrow.h"

#include "model/engine.h"
#include "model/fpfault.h"

#include <QColor>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace soliton {

namespace {

// A pixel coordinate: value rounded to the nearest integer and held within
// a range no figure needs to leave; a value that is not finite or beyond 64
// bits raises the invalid-operation flag in the rounding.
std::int32_t Pixel(double value)
{
    const long long rounded = std::llrint(value);
    return static_cast<std::int32_t>(std::clamp(rounded, -1000000000LL, 1000000000LL));
}

// The least and greatest cosine of a set of angles.
struct CosineRange {
    double Low;
    double High;
    bool Finite = true; // false when an angle is infinite
};

// The cosines of the finite angles first ... last, found from few cosines:
// the angles of one column mostly lie within less than pi of each other, and
// then the cosine takes its extremes at the least and greatest angle, except
// at a multiple k pi between them, where it is greatest (k even) or least (k
// odd) at the angle nearest to k pi, its cosine being that of the distance.
// Angles spread wider are taken one by one. An infinite angle gives no
// range.
CosineRange CosinesOf(const double* first, const double* last)
{
    double least = *first;
    double greatest = *first;
    for (const double* angle = first + 1; angle != last; ++angle) {
        least = std::min(least, *angle);
        greatest = std::max(greatest, *angle);
    }
    const double pi = std::numbers::pi;
    if (!std::isfinite(greatest - least))
        return {0, 0, false};
    if (!(greatest - least < pi)) {
        CosineRange range{1, -1};
        for (const double* angle = first; angle != last; ++angle) {
            const double cosine = std::cos(*angle);
            range.Low = std::min(range.Low, cosine);
            range.High = std::max(range.High, cosine);
        }
        return range;
    }
    const double atLeast = std::cos(least);
    const double atGreatest = std::cos(greatest);
    CosineRange range{std::min(atLeast, atGreatest), std::max(atLeast, atGreatest)};
    const double turn = std::ceil(least / pi);
    const double extreme = turn * pi;
    if (!(extreme > least && extreme < greatest))
        return range;
    double nearest = greatest - least;
    for (const double* angle = first; angle != last; ++angle)
        nearest = std::min(nearest, std::abs(*angle - extreme));
    const bool even = std::fmod(turn, 2) == 0;
    if (even)
        range.High = std::cos(nearest);
    else
        range.Low = -std::cos(nearest);
    return range;
}

class ViewedRow {
public:
    ViewedRow(const Engine& chain, const DrawnRow& drawn, std::int32_t width)
        : chain(chain), drawn(drawn), mapping(drawn.Mapping), width(width), step(drawn.Step),
          tipScale(drawn.TipScale), axis(Pixel(mapping.AxisY))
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
        return Pixel(mapping.AxisY + std::cos(drawn.AngleOf(chain, i)) * tipScale);
    }

    // The column of pendulum i in a dense row, rounded half up; -1 for any
    // place left of the image.
    std::int32_t Column(std::int32_t i) const
    {
        const double shifted = mapping.OriginX + i * step + 0.5;
        return shifted >= 0 && shifted < width ? static_cast<std::int32_t>(shifted) : -1;
    }

    // The first index after i, at most limit, of a pendulum outside column c,
    // which pendulum i stands in: found from where the column ends, then
    // checked against Column, which has the last word.
    std::int32_t RunEnd(std::int32_t i, std::int32_t c, std::int32_t limit) const
    {
        std::int32_t end = i + 1;
        if (c >= 0) {
            const double edge = step > 0 ? std::ceil((c + 0.5 - mapping.OriginX) / step)
                                         : std::floor((c - 0.5 - mapping.OriginX) / step) + 1;
            end = static_cast<std::int32_t>(std::clamp<double>(edge, i + 1, limit));
            while (end > i + 1 && Column(end - 1) != c)
                --end;
        }
        while (end < limit && Column(end) == c)
            ++end;
        return end;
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

    // The band of a dense row: per column, the extremes of the cosines of
    // the angles standing in it, turned into the extremes of the tips; then
    // one fill and one run per column.
    void DrawBand(Canvas& canvas) const
    {
        std::vector<double> lowest(width, std::numeric_limits<double>::infinity());
        std::vector<double> highest(width, -std::numeric_limits<double>::infinity());
        bool finite = true;
        constexpr std::int32_t Block = 256;
        const std::int32_t end = drawn.End();
        for (std::int32_t start = drawn.First; start < end; start += Block) {
            const std::int32_t count = std::min(Block, end - start);
            const double* angles = drawn.Angles.data() + (start - drawn.First);
            // An angle that is not a number is unequal to itself; an
            // infinite one leaves its run without a finite spread.
            bool unordered = false;
            for (std::int32_t k = 0; k < count; ++k)
                unordered = unordered || angles[k] != angles[k];
            finite = finite && !unordered;
            // The block in runs of pendulums that share a column.
            for (std::int32_t k = 0; k < count;) {
                const std::int32_t c = Column(start + k);
                const std::int32_t end = RunEnd(start + k, c, start + count) - start;
                if (c >= 0 && c < width) {
                    const CosineRange run = CosinesOf(angles + k, angles + end);
                    finite = finite && run.Finite;
                    lowest[c] = std::min(lowest[c], run.Low);
                    highest[c] = std::max(highest[c], run.High);
                }
                k = end;
            }
        }
        if (!finite)
            std::feraiseexcept(FE_INVALID);
        CheckFloatingPointFaults();

        constexpr std::int32_t None = std::numeric_limits<std::int32_t>::max();
        std::vector<std::int32_t> top(width, None);
        std::vector<std::int32_t> bottom(width, 0);
        for (std::int32_t c = 0; c < width; ++c) {
            if (!(lowest[c] <= highest[c]))
                continue;
            const std::int32_t a = Pixel(mapping.AxisY + lowest[c] * tipScale);
            const std::int32_t b = Pixel(mapping.AxisY + highest[c] * tipScale);
            top[c] = std::min(a, b);
            bottom[c] = std::max(a, b);
        }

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
    const Engine& chain;
    const DrawnRow& drawn;
    const ViewMapping& mapping;
    std::int32_t width;
    double step;
    double tipScale;
    std::int32_t axis;
};

} // namespace

void DrawViewedRow(Canvas& canvas, Engine& chain, const DrawnRow& drawn, std::int32_t width,
                   std::optional<std::int32_t> front)
{
    const ViewedRow row(chain, drawn, width);
    ClearFloatingPointFaults();
    const bool dense = !(std::abs(row.Step()) >= DenseSpacing);

    canvas.SetPenColor(Qt::blue);
    canvas.SetPenWidth(2);
    canvas.MoveTo(0, row.Axis());
    canvas.LineTo(width, row.Axis());

    canvas.SetPenWidth(1);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::red);
    if (dense) {
        row.DrawBand(canvas);
    } else {
        for (std::int32_t i = drawn.First; i < drawn.End(); ++i)
            row.DrawPendulum(canvas, i);
        CheckFloatingPointFaults();
    }

    // The band shows no single pendulum: the held one is drawn over it.
    if (dense && drawn.Held) {
        ClearFloatingPointFaults();
        row.DrawPendulum(canvas, drawn.Held->Index);
        CheckFloatingPointFaults();
    }

    const std::int32_t frontIndex = front ? *front : chain.FindFront();
    ClearFloatingPointFaults();
    canvas.SetBrushColor(Qt::yellow);
    row.DrawPendulum(canvas, frontIndex);
    CheckFloatingPointFaults();

    if (!dense && drawn.End() - drawn.First >= 2) {
        canvas.SetBrushColor(Qt::white);
        std::int32_t x1 = row.X(drawn.First);
        std::int32_t y1 = row.TipY(drawn.First);
        for (std::int32_t i = drawn.First + 1; i < drawn.End(); ++i) {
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

} // namespace soliton
