#pragma once

#include "model/engine.h"
#include "model/scheme.h"
#include "play/speed.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// A setup of the row as the user keeps it in a file: what the window's
// parameter fields and its max-angle check box hold, and the engine chosen. Numbers stay the texts
// that were typed, so a setup read back converts to the same values bit for bit.
struct Setup {
    // The thirteen field texts in ParameterFields order (text/parameters.h),
    // with '.' as the decimal separator whatever the locale.
    std::array<std::string, 13> Texts;
    // The max-angle check box.
    bool UseMaxAngle = false;
    // The engine the row runs in: Simulation > Precision, soliton-run's --precision.
    soliton::Precision Precision = soliton::Precision::Extended;
    // Simulation > Speed: the index in AnimationSpeeds of the animation's
    // speed. soliton-run, which counts its ticks of 300 steps, ignores it.
    std::size_t Speed = DefaultSpeedIndex;
    // Simulation > Integrator and Simulation > Drive: how the row is stepped.
    Scheme Method;
    // Simulation > Ends: what holds the ends of the row.
    soliton::Ends Ends = DefaultEnds;
    // Simulation > Start from, soliton-run's --breather and the like: what
    // the row is put in after each reset, each start as its option's name
    // without the dashes, '=' and its value ("breather=10.9:4.7:0"), in the
    // order they are put on the row. A profile names its file, read when the
    // setup is run.
    std::vector<std::string> Starts;
};

// A setup that cannot be read or written. The message says what was wrong and,
// for a file, names it.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The version of the file format this program writes. Files of this version
// and older ones are read; newer ones are refused.
// Version 2 added the precision, version 3 the speed of the animation,
// version 4 the integrator and the drive, version 5 the ends of the row and
// the starts.
constexpr int SetupFormatVersion = 5;

// The largest setup file read, in bytes; anything larger is refused unread.
constexpr std::size_t MaxSetupFileSize = 64 * 1024;

// Reads a setup from the text of a setup file. Throws SetupError saying what is
// wrong (not a setup, a newer version, an unknown or missing key, a value of
// the wrong type, a text that does not convert, a speed, integrator or drive
// not offered, a start that is not one or whose value does not read); nothing
// is returned then.
Setup ParseSetup(std::string_view text);

// The text of a setup file holding setup, in the format ParseSetup reads.
// Throws SetupError, naming the field, when a text does not convert.
std::string FormatSetup(const Setup& setup);

// Reads the setup file at path. Throws SetupError naming the file and the
// problem: missing, unreadable, too large, or refused by ParseSetup.
Setup ReadSetupFile(const std::string& path);

// Writes setup to the file at path, replacing it only once the whole new file
// is written, so a failed write leaves the old file as it was. Throws
// SetupError naming the file: a text that does not convert, or a failed write.
void WriteSetupFile(const std::string& path, const Setup& setup);

} // namespace soliton
