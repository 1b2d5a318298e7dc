/*
 * Finds the pendulum a press lands on. For each drawn figure it measures the pointer's distance to
 * the vertical arm and to the tip's disc, and keeps the nearest within reach, with the tip
 * distance breaking ties.
 */
#include "play/pick.h"

#include <algorithm>
#include <cmath>

namespace soliton {

namespace {

// How far the pointer is from the figure's arm, and from its tip.
struct Distances {
    double Figure;
    double Tip;
};

Distances Measure(const PendulumFigure& figure, double x, double y, double discRadius)
{
    const double top = std::min(figure.AxisY, figure.TipY);
    const double bottom = std::max(figure.AxisY, figure.TipY);
    // This is how far y lies beyond the arm's vertical span, 0 within it, so hypot gives the
    // distance to the segment.
    const double alongArm = y < top ? top - y : y > bottom ? y - bottom : 0;
    const double arm = std::hypot(x - figure.X, alongArm);
    const double tip = std::hypot(x - figure.X, y - figure.TipY);
    // Inside the disc the distance clamps to 0, so overlapping figures can tie at 0 and the tip
    // decides.
    return {std::min(arm, std::max(0.0, tip - discRadius)), tip};
}

} // namespace

std::optional<std::int32_t> PickPendulum(std::span<const PendulumFigure> figures, double x, double y,
                                         double discRadius, double reach)
{
    std::optional<std::int32_t> picked;
    Distances best{0, 0};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Distances d = Measure(figures[i], x, y, discRadius);
        // The negated test drops a NaN distance as well.
        if (!(d.Figure <= reach))
            continue;
        // Strict comparisons keep the lowest index on an exact tie.
        const bool nearer = !picked || d.Figure < best.Figure || (d.Figure == best.Figure && d.Tip < best.Tip);
        if (nearer) {
            picked = static_cast<std::int32_t>(i);
            best = d;
        }
    }
    return picked;
}

} // namespace soliton
