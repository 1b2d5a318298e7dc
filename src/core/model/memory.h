#pragma once

#include <cstdint>
#include <string_view>

namespace soliton {

// Bytes of memory the process may still take without pushing the machine into
// swapping or the out-of-memory killer.
std::uint64_t AvailableMemoryBytes();

// Refuses (std::invalid_argument) a count below 2, and (std::length_error) a
// count of pendulums whose arrays, bytesPerPendulum each, would take more
// than half the memory available. The arrays are written in full when they
// are sized, so a chain larger than the memory at hand would not fail
// cleanly: the system would swap or kill the process. The other half leaves
// room for the copies made while resizing and for everything else. note, when
// not empty, follows the size in the message (what the precision needs).
void CheckPendulumCount(std::int32_t count, std::uint64_t bytesPerPendulum, std::string_view note = {});

} // namespace soliton
