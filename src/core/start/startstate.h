#pragma once

#include "model/chain.h"
#include "model/ends.h"
#include "model/engine.h"
#include "start/breather.h"
#include "start/normalmode.h"
#include "start/profile.h"
#include "start/wavepacket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace soliton {

// A normal mode of the row's small waves, its shape for the row's ends
// (start/normalmode.h) times Amplitude, every velocity zero.
struct NormalModePlacement {
    std::int32_t Number = 1;   // m
    long double Amplitude = 0; // rad, the largest angle the shape reaches
};

// A row at a temperature: every angular velocity drawn from a Gaussian of
// variance kT / I (start/thermal.h), the angles as they stand.
struct ThermalPlacement {
    long double Energy = 0; // k_B T, J, 0 or more
    std::uint64_t Seed = 0;
};

// A state the row starts from beyond the row at rest. The kinks of
// play/kinkinsert.h are placed after these, on the row they leave.
using StartState = std::variant<BreatherPlacement, NormalModePlacement, WavePacketPlacement, ThermalPlacement, Profile>;

// Whether a start is added to the row as it stands (angles and velocities
// summed with the row's: the breather, the normal mode, the wave packet and
// the thermal velocities, like a placed kink) or replaces it (the profile).
enum class StartCombine { Adds, Replaces };
StartCombine CombineOf(const StartState& start);

// The start's name as soliton-run's option spells it without its dashes:
// "breather", "normal-mode", "wave-packet", "thermal" or "profile".
const char* StartName(const StartState& start);

// The start as the option's value: FREQ:X0:V, M:AMP, X0:WIDTH:K:AMP, KT:SEED
// or the profile's file. Numbers in the shortest form that reads back as the
// same value.
std::string StartText(const StartState& start);

// The start that option name (as StartName) with value text describes; a
// profile is read from its file. Throws std::invalid_argument saying what is
// wrong with the text, ProfileError for a profile that cannot be read. The
// values are checked against a row by CheckStart.
StartState ParseStart(std::string_view name, std::string_view text);

// The ends a row with the given ends has for small waves: a driven first
// pendulum holds still when the angular velocity is 0 (a fixed end), as does
// a fixed end; a free end is free; a ring is a ring.
ModeEnds EndsOfRow(const Ends& ends = DefaultEnds);

// Throws std::invalid_argument, saying why and naming the value, when start
// cannot be put on the row params builds with ends: a breather's frequency
// outside the gap (0, omega0), a centre off the row (0 to (N - 1) spacing), a
// speed not below c0; a mode number outside FirstMode to LastMode, or a row
// whose first pendulum is driven at an angular velocity other than 0 (it
// would not hold still); a packet's width not above 0 or wavenumber beyond
// pi / spacing; a negative or infinite k_B T; a profile whose length is not
// the row's.
void CheckStart(const ChainParams& params, const ModeEnds& ends, const StartState& start);

// Puts start on the row of engine, at a step boundary, as CombineOf says:
// the whole row formed first and written at once, so that a refusal
// (CheckStart's, or the engine's for a value it cannot hold) changes
// nothing. The first pendulum takes its share like the rest; a drive still
// running goes on. Throws std::logic_error without a row.
void ApplyStart(Engine& engine, const ModeEnds& ends, const StartState& start);

} // namespace soliton
