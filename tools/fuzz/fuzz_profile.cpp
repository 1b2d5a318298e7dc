// Fuzzes the reading of profile files. Any bytes must give either a
// ProfileError or a profile of as many finite angles as velocities, at least
// one, that written out again with every digit reads back the same. Any other
// exception or a crash is a failure.

#include "start/profile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace soliton;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Profile profile;
    try {
        profile = ParseProfile(text);
    } catch (const ProfileError&) {
        return 0;
    }
    if (profile.Angles.empty() || profile.Angles.size() != profile.Velocities.size())
        std::abort();
    std::string again;
    for (std::size_t i = 0; i < profile.Angles.size(); ++i) {
        if (!std::isfinite(profile.Angles[i]) || !std::isfinite(profile.Velocities[i]))
            std::abort();
        char line[128];
        std::snprintf(line, sizeof line, "%.21Lg,%.21Lg\n", profile.Angles[i], profile.Velocities[i]);
        again += line;
    }
    const Profile read = ParseProfile(again);
    if (read.Angles != profile.Angles || read.Velocities != profile.Velocities)
        std::abort();
    return 0;
}
