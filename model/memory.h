#pragma once

#include <cstdint>

// Bytes of memory the process may still take without pushing the machine into
// swapping or the out-of-memory killer.
std::uint64_t AvailableMemoryBytes();
