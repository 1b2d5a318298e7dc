#pragma once

#include "model/engine.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace soliton {

// A row's whole state as a run carries it: the engine's, and the times at
// which the first pendulum is still to be driven again.
struct SavedState {
    EngineState Engine;
    std::vector<long double> DriveAgainTimes; // s, ascending

    bool operator==(const SavedState&) const = default;
};

// A state file that cannot be read or written. The message names the file
// and says what was wrong.
class StateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The version of the state file format this program writes; it reads this
// and version 1 (written before rows had other ends than the reference's,
// read as driven-free), and refuses any other.
constexpr std::int64_t StateFormatVersion = 2;

// The largest state file read, in bytes, and the most bytes its arrays may
// hold in all: a row of some 130 million pendulums in extended precision.
constexpr std::uint64_t MaxStateFileSize = std::uint64_t{4} << 30;

// The bytes of a state file holding state: a zip archive (NumPy's NPZ) of
// NPY arrays, stored uncompressed, each entry dated 1980-01-01 so that
// equal states give equal files. docs/statefiles.md lists the entries.
std::string FormatStateFile(const SavedState& state);

// A state file's entries in the order written: each one's name (without
// ".npy") and its NPY bytes. FormatStateFile writes them with FormatArchive.
using StateEntries = std::vector<std::pair<std::string, std::string>>;
StateEntries EntriesOf(const SavedState& state);

// A zip archive of entries, each stored as NAME.npy, uncompressed and dated
// 1980-01-01. Throws StateFileError should libzip fail.
std::string FormatArchive(const StateEntries& entries);

// The state in the bytes of a state file. Throws StateFileError saying what
// is wrong: not a zip archive, an entry missing, unknown or of the wrong
// type or shape, another version, lengths that disagree, a value that is not
// a finite number, or a state no engine takes (CheckEngineState).
SavedState ParseStateFile(std::string_view bytes);

// Reads the state file at path. Throws StateFileError naming the file and
// the problem: missing, not a regular file, larger than MaxStateFileSize,
// unreadable, or refused by ParseStateFile.
SavedState ReadStateFile(const std::string& path);

// Writes state to the file at path whole, replacing the old file only once
// every byte is on the disk. Throws StateFileError naming the file.
void WriteStateFile(const std::string& path, const SavedState& state);

} // namespace soliton
