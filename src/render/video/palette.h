#pragma once

#include <array>
#include <cstdint>

namespace soliton {

// The 256 colours of an animated GIF: the 6 × 6 × 6 cube of the web's
// colours, which holds the picture's pure white, black, red, yellow and blue
// exactly, and 40 more greys for the anti-aliased edges of text. Each entry
// is 0xAARRGGBB, opaque.
const std::array<std::uint32_t, 256>& GifPalette();

// Maps a row of width pixels, 4 bytes each (blue, green, red, unused), to the
// indices of their nearest colours of GifPalette: greys to the nearest grey,
// any other colour to the nearest corner of the cube.
void ToGifPalette(const std::uint8_t* pixels, int width, std::uint8_t* indices);

} // namespace soliton
