#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// A row read from a file: every pendulum's angle and angular velocity.
struct Profile {
    std::string File;                   // the file it was read from, for messages; empty for text
    std::vector<long double> Angles;     // rad, from pendulum 0
    std::vector<long double> Velocities; // rad/s
};

// A profile that cannot be read; the message names the file and the line.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest profile file read, in bytes: room for over a million pendulums
// written with every digit.
constexpr std::size_t MaxProfileFileSize = 64 * 1024 * 1024;

// Reads the text of a profile file: optionally the header line
// "angle,angular_velocity", then one line per pendulum from the first, its
// angle (rad) and angular velocity (rad/s) as two numbers with a point,
// separated by a comma (blanks around each number allowed, lines ending in
// LF or CRLF, the last line break optional). Throws ProfileError saying which
// line is wrong and how: an empty line, a field missing or too many, a text
// that is not a number, or no pendulum at all.
Profile ParseProfile(std::string_view text);

// Reads the profile file at path. Throws ProfileError naming the file and the
// problem: missing, not a regular file, unreadable, over MaxProfileFileSize,
// or refused by ParseProfile.
Profile ReadProfileFile(const std::string& path);

} // namespace soliton
