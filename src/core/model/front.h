#pragma once

#include <cstdint>

namespace soliton {

// Index of the pendulum at the front of the travelling disturbance. 0 at start
// and after every InitChain; otherwise written only by FindFront, and kept
// when no pendulum qualifies.
extern std::int32_t FrontIndex;

// Looks for the front pendulum in the angles of Sol, stores its index in
// FrontIndex when one qualifies, and returns FrontIndex.
//
// Full-turn mode: the crest furthest down the row, the pendulum of highest
// index (first and last excluded) whose tip, at height -ArmLength cos Phi[i],
// stands more than 0.01 m above the tips of both neighbours.
// Max-angle mode: the pendulum of highest index whose tip is lifted more than
// 0.0005 m above its lowest position, ArmLength |1 - cos Phi[i]|.
//
// Throws FloatingPointError for a fault (a non-finite angle given to the
// cosine), leaving FrontIndex as it was.
std::int32_t FindFront();

} // namespace soliton
