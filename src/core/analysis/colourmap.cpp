/*
 * Builds a 256-entry opaque palette once, on first use, by blending the anchor colours linearly
 * around a turn, and maps any angle to its entry by taking the angle modulo a whole turn.
 */
#include "analysis/colourmap.h"

#include <cmath>
#include <numbers>

namespace soliton {

namespace {

struct Anchor {
    double Turn; // fraction of a turn
    double R, G, B;
};

// Twilight-like: light at rest, dark standing up, blue and red in between.
constexpr Anchor Anchors[] = {
    {0.00, 226, 217, 226}, {0.25, 94, 124, 190}, {0.50, 47, 20, 54}, {0.75, 176, 80, 62}, {1.00, 226, 217, 226},
};

std::array<std::uint32_t, PaletteSize> MakePalette()
{
    std::array<std::uint32_t, PaletteSize> palette{};
    for (int i = 0; i < PaletteSize; ++i) {
        // Each entry takes the colour at its own centre. For example, entry 64 has turn 64.5 / 256
        // ≈ 0.252, which lies between the anchors at 0.25 and 0.50, so f ≈ 0.008.
        const double turn = (i + 0.5) / PaletteSize;
        int a = 0;
        // Turn is always below 1, so the search stops at the last anchor at the latest.
        while (Anchors[a + 1].Turn < turn)
            ++a;
        const Anchor& lo = Anchors[a];
        const Anchor& hi = Anchors[a + 1];
        const double f = (turn - lo.Turn) / (hi.Turn - lo.Turn);
        const auto channel = [f](double x, double y) { return static_cast<std::uint32_t>(std::lround(x + (y - x) * f)); };
        palette[i] = 0xff000000u | channel(lo.R, hi.R) << 16 | channel(lo.G, hi.G) << 8 | channel(lo.B, hi.B);
    }
    return palette;
}

} // namespace

const std::array<std::uint32_t, PaletteSize>& CyclicPalette()
{
    // A function-local static, so it is built on the first call only.
    static const std::array<std::uint32_t, PaletteSize> palette = MakePalette();
    return palette;
}

std::uint8_t PaletteIndex(double angle)
{
    constexpr double TwoPi = 2 * std::numbers::pi;
    if (!std::isfinite(angle))
        return 0;
    const double turns = angle / TwoPi;
    const double fraction = turns - std::floor(turns); // in [0, 1], 1 only by rounding
    const int index = static_cast<int>(fraction * PaletteSize);
    // A tiny negative angle gives a fraction that rounds to exactly 1, so index 256 wraps to entry
    // 0.
    return static_cast<std::uint8_t>(index >= PaletteSize ? 0 : index);
}

} // namespace soliton
