#pragma once

namespace soliton {

// Registers the video encoder's cases: its processor time per frame of 1920
// × 1080 for each format, against the animation's 100 ms tick.
void RegisterVideoCases();

} // namespace soliton
