#pragma once

#include "model/chain.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace soliton {

// What holds the two end pendulums of the row.
enum class FirstEnd {
    Driven, // turned at the angular velocity until the drive ends: the reference
    Free,   // left to the bands and gravity
    Fixed,  // held at rest at its starting angle
};

enum class LastEnd {
    Free,  // the reference
    Fixed, // held at rest at its starting angle
};

// The ends of the row: a first and a last end, or a ring, in which a closing
// band joins the last pendulum to the first. The bands act through the sine
// of the angle between neighbours, so the closing band needs no twist of its
// own: the number of kinks on a ring is the winding of its angles. A fixed
// end is one of the row's pendulums, counted in its number.
struct Ends {
    FirstEnd First = FirstEnd::Driven;
    LastEnd Last = LastEnd::Free;
    bool Ring = false; // First and Last then mean nothing

    bool operator==(const Ends& other) const
    {
        return Ring == other.Ring && (Ring || (First == other.First && Last == other.Last));
    }
};

// The ends a row has unless others are chosen: driven-free.
inline constexpr Ends DefaultEnds{};

// The ring (its first and last ends mean nothing).
inline constexpr Ends RingEnds{FirstEnd::Driven, LastEnd::Free, true};

// "driven-free", "free-fixed", ..., or "ring": the name used in menus, setups
// and on the command line.
std::string EndsName(const Ends& ends);

// The ends of a name EndsName gives; throws std::invalid_argument quoting any
// other text and saying what each end may be.
Ends ParseEnds(std::string_view name);

// Every ends there are, the reference first: the menu's entries and the
// table of names.
inline constexpr Ends EveryEnds[] = {
    {FirstEnd::Driven, LastEnd::Free},  {FirstEnd::Driven, LastEnd::Fixed}, {FirstEnd::Free, LastEnd::Free},
    {FirstEnd::Free, LastEnd::Fixed},   {FirstEnd::Fixed, LastEnd::Free},   {FirstEnd::Fixed, LastEnd::Fixed},
    RingEnds,
};

// Whether the first pendulum is driven at the start of a row of ends.
inline bool DrivenFirst(const Ends& ends)
{
    return !ends.Ring && ends.First == FirstEnd::Driven;
}

// Whether pendulum i of a row of n is held at rest by ends.
inline bool HeldAtRest(const Ends& ends, std::int32_t i, std::int32_t n)
{
    if (ends.Ring)
        return false;
    return (i == 0 && ends.First == FirstEnd::Fixed) || (i == n - 1 && ends.Last == LastEnd::Fixed);
}

// Throws std::invalid_argument, saying why, when ends cannot hold the row
// params builds: a ring needs at least 3 pendulums (with 2, the closing band
// would join the same pair as the row's one band).
void CheckEnds(const Ends& ends, const ChainParams& params);

// The winding of a ring's angles: the whole turns the angles fall going once
// round the ring, each band's difference taken into (-pi, pi]. A kink counts
// +1, an antikink -1.
int RingWinding(const long double* angles, std::int32_t n);
int RingWinding(const double* angles, std::int32_t n);

} // namespace soliton
