#pragma once

#include <array>
#include <cstdint>

namespace soliton {

// The cyclic colour map of the space-time map: an angle and the same angle a
// whole turn on get the same colour, so a pendulum that went once round looks
// as it did at rest. Hanging down (0) is a pale grey, standing up (pi) a dark
// purple; turned a quarter forwards (pi/2) is blue and backwards (3 pi/2) red,
// so a kink and an antikink show by the order of blue and red along the row.

// Entries of the palette: an angle's colour is entry floor(256 (phi mod 2 pi) / 2 pi).
inline constexpr int PaletteSize = 256;

// The palette as 0xAARRGGBB, opaque, entry i for the angle 2 pi (i + 0.5) / 256.
const std::array<std::uint32_t, PaletteSize>& CyclicPalette();

// The palette entry of an angle, rad; a non-finite angle gets entry 0.
std::uint8_t PaletteIndex(double angle);

} // namespace soliton
