/*
 * Builds the GIF palette on first use as a 216-entry colour cube followed by 40 extra greys,
 * together with a table from brightness to the nearest grey entry. ToGifPalette sends pixels whose
 * channels nearly agree through that table and every other pixel to the nearest cube corner.
 */
#include "video/palette.h"

#include <cstdlib>

namespace soliton {

namespace {

constexpr int CubeLevels = 6;
constexpr int CubeSize = CubeLevels * CubeLevels * CubeLevels;
constexpr int ExtraGreys = 256 - CubeSize;

// How far from grey a pixel may be (its largest less its smallest channel)
// and still be taken for grey.
constexpr int GreyTolerance = 12;

// Rounds a channel to the nearest of six levels 51 apart: 200 gives (1000 + 127) / 255 = 4, which
// stands for 204.
int CubeLevel(int channel)
{
    return (channel * (CubeLevels - 1) + 127) / 255;
}

struct Tables {
    std::array<std::uint32_t, 256> Colours{};
    std::array<std::uint8_t, 256> NearestGrey{}; // by brightness
};

const Tables& GetTables()
{
    static const Tables tables = [] {
        Tables t;
        // An entry's index is (r × 6 + g) × 6 + b, the same formula ToGifPalette uses, so a cube
        // level maps straight to its entry.
        for (int r = 0; r < CubeLevels; ++r)
            for (int g = 0; g < CubeLevels; ++g)
                for (int b = 0; b < CubeLevels; ++b)
                    t.Colours[static_cast<std::size_t>((r * CubeLevels + g) * CubeLevels + b)] =
                        0xff000000u | static_cast<std::uint32_t>(r * 51) << 16 |
                        static_cast<std::uint32_t>(g * 51) << 8 | static_cast<std::uint32_t>(b * 51);
        for (int k = 0; k < ExtraGreys; ++k) {
            // Evenly between the cube's greys, which lie 51 apart.
            const auto v = static_cast<std::uint32_t>(((k + 1) * 255) / (ExtraGreys + 1));
            t.Colours[static_cast<std::size_t>(CubeSize + k)] = 0xff000000u | v << 16 | v << 8 | v;
        }
        for (int v = 0; v < 256; ++v) {
            int best = 0;
            int distance = 256;
            for (int index = 0; index < 256; ++index) {
                const std::uint32_t colour = t.Colours[static_cast<std::size_t>(index)];
                const int red = static_cast<int>(colour >> 16 & 0xff);
                if (red != static_cast<int>(colour & 0xff) || red != static_cast<int>(colour >> 8 & 0xff))
                    continue;
                // The strict comparison keeps the lower index on a tie, so a cube grey wins over
                // an equally near extra one. For brightness 100 the extra grey 99 (index 231)
                // beats the cube's 102.
                if (std::abs(red - v) < distance) {
                    distance = std::abs(red - v);
                    best = index;
                }
            }
            t.NearestGrey[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(best);
        }
        return t;
    }();
    return tables;
}

} // namespace

const std::array<std::uint32_t, 256>& GifPalette()
{
    return GetTables().Colours;
}

void ToGifPalette(const std::uint8_t* pixels, int width, std::uint8_t* indices)
{
    const Tables& tables = GetTables();
    for (int x = 0; x < width; ++x, pixels += 4) {
        const int b = pixels[0];
        const int g = pixels[1];
        const int r = pixels[2];
        const int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
        const int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
        // Near-greys go by their mean: red, green, blue (100, 104, 96) spans 8, so its mean 100
        // picks index 231, while (250, 240, 10) spans 240 and goes to cube entry 210, pure yellow.
        if (high - low <= GreyTolerance)
            indices[x] = tables.NearestGrey[static_cast<std::size_t>((r + g + b) / 3)];
        else
            indices[x] = static_cast<std::uint8_t>((CubeLevel(r) * CubeLevels + CubeLevel(g)) * CubeLevels + CubeLevel(b));
    }
}

} // namespace soliton
