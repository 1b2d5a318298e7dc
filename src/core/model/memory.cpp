/*
 * Estimates the memory the process may take, and refuses a pendulum count below 2 or one whose
 * arrays would need more than half of that memory.
 */
#include "model/memory.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace soliton {

std::uint64_t AvailableMemoryBytes()
{
    // MemAvailable counts the page cache the kernel can drop; MemFree does not.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    // Each meminfo line reads as name, kibibytes and unit; an unreadable file ends the loop at
    // once and falls back to sysconf.
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * 1024;
    }
    // This counts free pages only; a failing or zero result gives 0, which refuses every count
    // whose bytes per pendulum are non-zero.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

namespace {

std::string Megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

} // namespace

void CheckPendulumCount(std::int32_t count, std::uint64_t bytesPerPendulum, std::string_view note)
{
    if (count < 2)
        throw std::invalid_argument("The number of pendulums must be at least 2, not " + std::to_string(count));

    // Example: 1,000,000 pendulums at 64 bytes need 64 MB, refused when less than 128 MB is
    // available.
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * bytesPerPendulum;
    const std::uint64_t available = AvailableMemoryBytes();
    const std::uint64_t limit = available / 2;
    if (needed > limit)
        throw std::length_error("A chain of " + std::to_string(count) + " pendulums needs " + Megabytes(needed) +
                                " of memory" + std::string(note) + "; only half of the " + Megabytes(available) +
                                " free may be taken, so only " + Megabytes(limit) + " is available");
}

} // namespace soliton
