/*
 * Records what a drawing of the row showed and picks a pendulum from that record. RecordRow fills
 * a DrawnRow from the engine through the view's mapping: the pendulums within reach of the image
 * and their angles, the held one's replaced. PickDrawn then reads only that record, never the
 * engine, and AngleOf falls back on the engine for pendulums outside it. Both index ranges come
 * from solving the column formula origin + i * step for i.
 */
#include "picture/drawnrow.h"

#include "model/engine.h"
#include "play/pick.h"

#include <algorithm>
#include <cmath>

namespace soliton {

namespace {

// The first index and one past the last of the pendulums of a row of count
// whose column lies within low ... high, pendulum i standing at column
// origin + i * step.
struct IndexRange {
    std::int32_t First = 0;
    std::int32_t End = 0;
};

IndexRange StandingWithin(std::int32_t count, double origin, double step, double low, double high)
{
    // With no step every pendulum stands at origin, so all or none are within.
    if (step == 0)
        return origin >= low && origin <= high ? IndexRange{0, count} : IndexRange{0, 0};
    double a = (low - origin) / step;
    double b = (high - origin) / step;
    // A negative step puts the higher index at the lower column.
    if (a > b)
        std::swap(a, b);
    const double last = count - 1;
    // Written negated so that a NaN bound also gives the empty range.
    if (!(b >= 0) || !(a <= last))
        return {0, 0};
    return {static_cast<std::int32_t>(std::max(0.0, std::ceil(a))),
            static_cast<std::int32_t>(std::min(last, std::floor(b))) + 1};
}

// The pendulums whose figures can reach into the columns -margin ... width +
// margin, or whose band can.
IndexRange WithinReach(std::int32_t count, double origin, double step, std::int32_t width, double margin)
{
    // With no step every pendulum stands at origin, and all are taken.
    if (step == 0)
        return {0, count};
    double a = (-margin - origin) / step;
    double b = (width + margin - origin) / step;
    if (a > b)
        std::swap(a, b);
    const double last = count - 1;
    if (!(b >= 0) || !(a <= last))
        return {0, 0};
    // One more at each end, for the band that runs from it into the image.
    return {static_cast<std::int32_t>(std::max(0.0, std::floor(a) - 1)),
            static_cast<std::int32_t>(std::min(last, std::ceil(b) + 1)) + 1};
}

} // namespace

double DrawnRow::AngleOf(const Engine& chain, std::int32_t i) const
{
    // The held pendulum wins even where it lies outside the recorded range.
    if (Held && Held->Index == i)
        return static_cast<double>(Held->Angle);
    if (i >= First && i < End())
        return Angles[static_cast<std::size_t>(i - First)];
    return static_cast<double>(chain.Angle(i));
}

void RecordRow(DrawnRow& row, const Engine& chain, const ViewMapping& mapping, std::int32_t width,
               std::optional<HeldPendulum> held)
{
    const ChainParams& params = chain.Params();
    row.Mapping = mapping;
    row.Step = static_cast<double>(params.Spacing) * mapping.ScaleX;
    row.TipScale = static_cast<double>(params.ArmLength) * mapping.ScaleY;
    row.Held = held;
    const IndexRange range = WithinReach(chain.Count(), mapping.OriginX, row.Step, width, 6);
    row.First = range.First;
    // An empty range leaves Angles empty, so End() equals First and nothing is drawn from the
    // record.
    row.Angles.resize(static_cast<std::size_t>(range.End - range.First));
    for (std::int32_t i = range.First; i < range.End; ++i)
        row.Angles[static_cast<std::size_t>(i - range.First)] = static_cast<double>(chain.Angle(i));
    // A held pendulum outside the range is not stored here; AngleOf still answers for it through
    // Held.
    if (held && held->Index >= range.First && held->Index < range.End)
        row.Angles[static_cast<std::size_t>(held->Index - range.First)] = static_cast<double>(held->Angle);
}

std::optional<std::int32_t> PickDrawn(const DrawnRow& row, double x, double y)
{
    // 5 + 3 + 1 = 9 px on each side of x.
    const double margin = DiscRadius + PickReach + 1;
    // Counting only to End() and starting no lower than First keeps every index looked at inside
    // Angles.
    const IndexRange near = StandingWithin(row.End(), row.Mapping.OriginX, row.Step, x - margin, x + margin);
    const std::int32_t first = std::max(near.First, row.First);
    if (near.End <= first)
        return std::nullopt;
    std::vector<PendulumFigure> figures;
    figures.reserve(static_cast<std::size_t>(near.End - first));
    for (std::int32_t i = first; i < near.End; ++i) {
        const double angle = row.Angles[static_cast<std::size_t>(i - row.First)];
        // The tip height comes from the cosine alone, as the drawing places it below the pivot's
        // column.
        figures.push_back({row.PivotX(i), row.PivotY(), row.PivotY() + std::cos(angle) * row.TipScale});
    }
    const std::optional<std::int32_t> picked = PickPendulum(figures, x, y, DiscRadius, PickReach);
    if (!picked)
        return std::nullopt;
    // PickPendulum answers with a position in figures, which starts at pendulum first.
    return first + *picked;
}

} // namespace soliton
