/*
 * Writes and reads state files: zip archives holding one NPY array per parameter and per piece of
 * the engine's state. EntriesOf turns a SavedState into named NPY byte strings, and FormatArchive
 * stores them uncompressed with one fixed time. ReadStateFile and ParseStateFile go back through
 * ReadArchive, which lists and bounds every entry by its declared size before unpacking it, and
 * then StateOf, which checks each entry's type, shape and finiteness before CheckEngineState
 * checks the whole. Every failure reaches the caller as a StateFileError.
 */
#include "state/statefile.h"

#include "files/wholefile.h"
#include "model/ends.h"
#include "model/scheme.h"
#include "state/npy.h"
#include "text/numbertext.h"
#include "text/parameters.h"

#include <zip.h>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace soliton {

namespace {

// What the format entry holds, naming the kind of file.
constexpr std::string_view FormatName = "soliton state";

// Zip dates entries in MS-DOS form; 1980-01-01 00:00, its first day, keeps
// the time a file was written out of it.
constexpr zip_uint16_t DosTime = 0;
// The MS-DOS date fields: year offset 0 in bits 9 and up, month 1 in bits 5 to 8, day 1 in bits 0
// to 4.
constexpr zip_uint16_t DosDate = (0 << 9) | (1 << 5) | 1;

// The entries besides the parameters', in the order they are written.
constexpr const char* FormatEntry = "format";
constexpr const char* VersionEntry = "version";
constexpr const char* PrecisionEntry = "precision";
constexpr const char* IntegratorEntry = "integrator";
constexpr const char* DriveEntry = "drive";
constexpr const char* EndsEntry = "ends";
constexpr const char* MaxAngleModeEntry = "max_angle_mode";
constexpr const char* TimeEntry = "time";
constexpr const char* DrivingEntry = "driving";
constexpr const char* FrontEntry = "front";
constexpr const char* DriveStartAngleEntry = "drive_start_angle";
constexpr const char* DriveStartTimeEntry = "drive_start_time";
constexpr const char* DriveRateEntry = "drive_rate";
constexpr const char* CarriedEntry = "carried_stage_velocities";
constexpr const char* DriveAgainEntry = "drive_again_at";
constexpr const char* AnglesEntry = "angles";
constexpr const char* VelocitiesEntry = "velocities";

// Every fixed entry name; KnownEntry reads only this list and the parameter fields, so an entry
// added to EntriesOf must also be added here, or ReadArchive refuses every file that holds it.
constexpr const char* OtherEntries[] = {FormatEntry,       VersionEntry,         PrecisionEntry,       IntegratorEntry,
                                        DriveEntry,        EndsEntry,            MaxAngleModeEntry,    TimeEntry,            DrivingEntry,
                                        FrontEntry,        DriveStartAngleEntry, DriveStartTimeEntry,  DriveRateEntry,
                                        CarriedEntry,      DriveAgainEntry,      AnglesEntry,          VelocitiesEntry};

// A parameter's entry: its setup key with '_' for '-', as Python names go.
std::string ParameterEntry(const ParameterField& field)
{
    // A key such as "a-b" becomes "a_b".
    std::string name = field.Key;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The largest NPY header a state's entry needs: the longest version 1 of the
// format writes (a 16-bit length, after 10 bytes of magic, version and
// length); versions 2 and 3 are only written for longer ones.
constexpr std::uint64_t MaxNpyHeader = 65535 + 10;

// The most times to drive again a state file's list may hold.
constexpr std::uint64_t MaxDrivesAgain = 1 << 20;

// A linear search of the fixed names, then of every parameter's entry name, built afresh for each
// field.
bool KnownEntry(const std::string& name)
{
    for (const char* other : OtherEntries)
        if (name == other)
            return true;
    for (const ParameterField& field : ParameterFields)
        if (name == ParameterEntry(field))
            return true;
    return false;
}

// The NPY arrays of a state file, by entry name without ".npy".
class Archive {
public:
    // emplace keeps the first bytes for a name already present; ReadArchive refuses a second entry
    // of a name before it could reach here.
    void Add(const std::string& name, std::string bytes) { entries.emplace(name, std::move(bytes)); }

    bool Has(const std::string& name) const { return entries.count(name) != 0; }

    // The array of entry name, checked as a whole.
    NpyArray Array(const std::string& name) const
    {
        // A missing entry is reported by name, so StateOf needs no Has check before reading an
        // entry it requires.
        const auto found = entries.find(name);
        if (found == entries.end())
            throw StateFileError("it has no entry '" + name + ".npy'");
        try {
            return ParseNpy(found->second);
        } catch (const NpyError& e) {
            // The NpyError's message is given after the entry's name, so the reader learns which
            // entry was refused.
            throw StateFileError(Entry(name) + e.what());
        }
    }

    // The values of a 0-d array, or of a 1-d one of length size.
    template <class Values>
    auto Read(const std::string& name, Values values, std::optional<std::uint64_t> size = std::nullopt) const
    {
        // A 0-d array passes ParseNpy only with one element's bytes, so callers can take [0] of a
        // 0-d read.
        const NpyArray array = Array(name);
        if (!size && !array.Shape.empty())
            throw StateFileError(Entry(name) + "it holds an array of shape (" + std::to_string(array.Shape[0]) +
                                 ",), not a single value");
        if (size && (array.Shape.size() != 1 || array.Shape[0] != *size))
            throw StateFileError(Entry(name) + "it holds " +
                                 (array.Shape.empty() ? std::string("a single value")
                                                      : std::to_string(array.Shape[0]) + " values") +
                                 ", not " + std::to_string(*size));
        try {
            return values(array);
        } catch (const NpyError& e) {
            throw StateFileError(Entry(name) + e.what());
        }
    }

    // The prefix of every refusal that concerns one entry, with the ".npy" of its file name.
    static std::string Entry(const std::string& name) { return "its entry '" + name + ".npy' is refused: "; }

private:
    std::map<std::string, std::string> entries;
};

// The reals of a state are all finite.
long double Finite(const std::string& name, long double value)
{
    // NaN and each infinity are told apart in the message.
    if (!std::isfinite(value))
        throw StateFileError(Archive::Entry(name) + "it holds " + (std::isnan(value) ? "NaN" : "an infinity") +
                             ", where a finite number belongs");
    return value;
}

// Reals of the engine's arithmetic, or always extended (parameters and the
// run's times).
class Reals {
public:
    // Keeps a reference to archive, which must outlive it; precision picks the element type of the
    // engine's reals, so it must be read from the file first.
    Reals(const Archive& archive, Precision precision) : archive(archive), precision(precision) {}

    std::vector<long double> Engine(const std::string& name, std::optional<std::uint64_t> size) const
    {
        // Double precision reads '<f8' and extended '<f16', as EntriesOf writes them; any other
        // type is refused by the reader's ExpectType.
        return Checked(name, archive.Read(name, precision == Precision::Double ? DoubleValues : ExtendedValues, size));
    }

    // A 0-d read gives one value, so [0] is in range.
    long double EngineScalar(const std::string& name) const { return Engine(name, std::nullopt)[0]; }

    // Always '<f16', whatever the engine's precision, for the parameters and the times to drive
    // again.
    std::vector<long double> Extended(const std::string& name, std::optional<std::uint64_t> size) const
    {
        return Checked(name, archive.Read(name, ExtendedValues, size));
    }

private:
    static std::vector<long double> Checked(const std::string& name, std::vector<long double> values)
    {
        // The first value that is not finite throws, with the entry named.
        for (const long double value : values)
            Finite(name, value);
        return values;
    }

    const Archive& archive;
    Precision precision;
};

// '<i8' or '<i4', 0-d.
std::int64_t Integer(const Archive& archive, const std::string& name)
{
    return archive.Read(name, IntegerValues)[0];
}

bool Boolean(const Archive& archive, const std::string& name)
{
    return archive.Read(name, BoolValues)[0];
}

std::string Text(const Archive& archive, const std::string& name)
{
    return archive.Read(name, TextValue);
}

// Reads a 0-d text and hands it to parse, whose std::invalid_argument becomes a StateFileError
// naming the entry.
template <class Choice>
Choice Named(const Archive& archive, const std::string& name, Choice (*parse)(std::string_view))
{
    const std::string text = Text(archive, name);
    try {
        return parse(text);
    } catch (const std::invalid_argument& e) {
        throw StateFileError(Archive::Entry(name) + e.what());
    }
}

SavedState StateOf(const Archive& archive)
{
    // Has is tested first, so a zip without a format entry reads as "not a state file" rather than
    // as a missing entry.
    if (!archive.Has(FormatEntry) || Text(archive, FormatEntry) != FormatName)
        throw StateFileError("it is not a state file: its entry '" + std::string(FormatEntry) + ".npy' does not say '" +
                             std::string(FormatName) + "'");
    const std::int64_t version = Integer(archive, VersionEntry);
    // Any version from 1 to StateFormatVersion is read; a newer one is refused before any entry
    // that could mean something else is looked at.
    if (version < 1 || version > StateFormatVersion)
        throw StateFileError("it is of format version " + std::to_string(version) + ", and this program reads version " +
                             std::to_string(StateFormatVersion) + (version > StateFormatVersion ? " only: it was written by a newer program" : " only"));

    SavedState saved;
    EngineState& state = saved.Engine;
    // Precision is read first, as the Reals built below pick their element type from it.
    state.Precision = Named(archive, PrecisionEntry, ParsePrecision);
    state.Method.Method = Named(archive, IntegratorEntry, ParseIntegrator);
    state.Method.DriveMode = Named(archive, DriveEntry, ParseDrive);
    // Version 1 knew only the reference ends.
    if (version == 1 && archive.Has(EndsEntry))
        throw StateFileError("it has an entry " + Quoted(std::string(EndsEntry) + ".npy") +
                             ", which no state file of version 1 has");
    // A file of version 1 takes DefaultEnds; every later version must hold the entry.
    state.Ends = version == 1 ? DefaultEnds : Named(archive, EndsEntry, ParseEnds);
    const Reals reals(archive, state.Precision);
    for (const ParameterField& field : ParameterFields) {
        const std::string name = ParameterEntry(field);
        // A field with no Member is the pendulum count, an integer; every other field is a long
        // double of Params, reached through its pointer to member and stored as '<f16'.
        if (!field.Member) {
            const std::int64_t count = Integer(archive, name);
            // Checked as int64_t before the narrowing, so 2147483648 is refused rather than
            // wrapped.
            if (count < 2 || count > std::numeric_limits<std::int32_t>::max())
                throw StateFileError(Archive::Entry(name) + std::to_string(count) +
                                     " pendulums is no row this program builds: from 2 to 2147483647");
            state.Params.Count = static_cast<std::int32_t>(count);
        } else {
            state.Params.*field.Member = reals.Extended(name, std::nullopt)[0];
        }
    }
    state.Params.UseMaxAngle = Boolean(archive, MaxAngleModeEntry);

    const auto n = static_cast<std::uint64_t>(state.Params.Count);
    // The shapes are checked against the count first, so a wrong length is reported in pendulums
    // rather than as Read's bare count of values.
    for (const char* row : {AnglesEntry, VelocitiesEntry}) {
        const NpyArray array = archive.Array(row);
        if (array.Shape.size() != 1 || array.Shape[0] != n)
            throw StateFileError(Archive::Entry(row) + "it holds " +
                                 (array.Shape.empty() ? std::string("a single value")
                                                      : std::to_string(array.Shape[0]) + " values") +
                                 " for a row of " + std::to_string(n) + " pendulums");
    }
    state.Angles = reals.Engine(AnglesEntry, n);
    state.Velocities = reals.Engine(VelocitiesEntry, n);
    state.Time = reals.EngineScalar(TimeEntry);
    state.Driving = Boolean(archive, DrivingEntry);
    const std::int64_t front = Integer(archive, FrontEntry);
    // Cast to unsigned only once known not to be negative; front must lie in 0 to n - 1.
    if (front < 0 || static_cast<std::uint64_t>(front) >= n)
        throw StateFileError(Archive::Entry(FrontEntry) + "the front, pendulum " + std::to_string(front) +
                             ", is outside the row of " + std::to_string(n));
    state.Front = static_cast<std::int32_t>(front);
    state.DriveStartAngle = reals.EngineScalar(DriveStartAngleEntry);
    state.DriveStartTime = reals.EngineScalar(DriveStartTimeEntry);
    state.DriveRate = reals.EngineScalar(DriveRateEntry);
    // Exactly three values of the engine's type, copied in order.
    const std::vector<long double> carried = reals.Engine(CarriedEntry, 3);
    std::copy(carried.begin(), carried.end(), state.CarriedStageVelocities.begin());

    // The list may have any length, none included, but must be 1-d; its own length is then passed
    // to Extended, so the length check always passes.
    const NpyArray times = archive.Array(DriveAgainEntry);
    if (times.Shape.size() != 1)
        throw StateFileError(Archive::Entry(DriveAgainEntry) + "it holds a single value, not a list of times");
    saved.DriveAgainTimes = reals.Extended(DriveAgainEntry, times.Shape[0]);
    // is_sorted takes equal neighbours, so repeated times pass.
    if (!std::is_sorted(saved.DriveAgainTimes.begin(), saved.DriveAgainTimes.end()))
        throw StateFileError(Archive::Entry(DriveAgainEntry) + "its times are not in ascending order");
    if (!saved.DriveAgainTimes.empty() && state.Params.UseMaxAngle)
        throw StateFileError(Archive::Entry(DriveAgainEntry) +
                             "a row in max-angle mode is never driven again: the end of its drive stops the whole row");
    try {
        // The last check, after every entry has been read on its own; its std::invalid_argument
        // becomes a StateFileError.
        CheckEngineState(state, state.Precision);
    } catch (const std::invalid_argument& e) {
        throw StateFileError(std::string("its state is refused: ") + e.what());
    }
    return saved;
}

std::string ZipMessage(zip_error_t* error)
{
    return zip_error_strerror(error);
}

// Reads every entry of the archive of source, which it takes.
Archive ReadArchive(zip_source_t* source)
{
    zip_error_t error;
    zip_error_init(&error);
    // On failure the source is not taken by the zip, so it is freed here; on success the zip owns
    // it and zip_discard frees both.
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_source_free(source);
        const std::string message = ZipMessage(&error);
        zip_error_fini(&error);
        throw StateFileError("it is not a zip archive of NumPy arrays (" + message + ")");
    }
    zip_error_fini(&error);
    // Read only, so zip_discard, which writes nothing, is all that closing needs.
    const std::unique_ptr<zip_t, void (*)(zip_t*)> owned(zip, zip_discard);

    // Each entry's name and the size it declares, before anything is
    // unpacked: an entry that would unpack to more than its array can take
    // is refused by that size alone, not after its bytes are inflated.
    struct Listed {
        zip_uint64_t Index;
        std::string Name;
        zip_uint64_t Size;
    };
    std::vector<Listed> listed;
    std::uint64_t total = 0;
    // The listing reads only the central directory's declared names and sizes; nothing is inflated
    // in this loop.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry without a name or a size cannot be bounded, so it is refused.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            throw StateFileError("its entry " + std::to_string(i) + " cannot be read (" + zip_strerror(zip) + ")");
        const std::string file = stat.name;
        // The whole stored name must match, so an entry in a folder, such as "x/time.npy", is
        // refused.
        if (!file.ends_with(".npy") || !KnownEntry(file.substr(0, file.size() - 4)))
            throw StateFileError("it has an entry " + Quoted(file) + ", which no state file of version " +
                                 std::to_string(StateFormatVersion) + " has");
        const std::string name = file.substr(0, file.size() - 4);
        if (std::any_of(listed.begin(), listed.end(), [&](const Listed& other) { return other.Name == name; }))
            throw StateFileError("it has the entry " + Quoted(file) + " twice");
        // total never exceeds MaxStateFileSize, so the subtraction cannot wrap; the sum of all
        // declared sizes is bounded as each entry is listed.
        if (stat.size > MaxStateFileSize - total)
            throw StateFileError("its entries hold more than the " + std::to_string(MaxStateFileSize) +
                                 " bytes a state file may hold");
        total += stat.size;
        listed.push_back({static_cast<zip_uint64_t>(i), name, stat.size});
    }

    Archive archive;
    // most is the bound for the entry's role and what names it in the message; the declared size
    // is tested before any bytes are allocated or inflated.
    const auto unpack = [&](const Listed& entry, std::uint64_t most, const std::string& what) {
        const std::string file = entry.Name + ".npy";
        if (entry.Size > most)
            throw StateFileError("its entry " + Quoted(file) + " unpacks to " + std::to_string(entry.Size) +
                                 " bytes, more than the " + std::to_string(most) + " bytes " + what + " takes");
        std::string bytes(static_cast<std::size_t>(entry.Size), '\0');
        zip_file_t* opened = zip_fopen_index(zip, entry.Index, 0);
        if (!opened)
            throw StateFileError("its entry " + Quoted(file) + " cannot be opened (" + zip_strerror(zip) + ")");
        const zip_int64_t read = zip_fread(opened, bytes.data(), entry.Size);
        char extra = 0;
        // One more byte is asked for after the declared size; any byte found means the entry
        // inflates to more than it declared.
        const zip_int64_t beyond = read < 0 ? 0 : zip_fread(opened, &extra, 1);
        // Taken before zip_fclose, which frees the file and its error.
        const std::string reason = zip_file_strerror(opened);
        zip_fclose(opened);
        if (read < 0 || beyond < 0 || static_cast<zip_uint64_t>(read) != entry.Size || beyond != 0)
            throw StateFileError("its entry " + Quoted(file) + " cannot be read whole (" + reason + ")");
        archive.Add(entry.Name, std::move(bytes));
    };
    // The entries of one value or a short text first, the count of
    // pendulums among them; then the rows, as large as that count makes
    // them, and the times to drive again.
    const auto isRow = [](const std::string& name) { return name == AnglesEntry || name == VelocitiesEntry; };
    // First pass: every entry but the rows and the times to drive again, each bounded as one value
    // or a short text with a header.
    for (const Listed& entry : listed)
        if (!isRow(entry.Name) && entry.Name != DriveAgainEntry)
            unpack(entry, MaxNpyHeader + 64, "an entry of one value");
    std::uint64_t pendulums = 0;
    // The count is read from the first pass, before StateOf checks it, so it is clamped: a
    // negative count gives 0, and rows may then hold no more than a header.
    for (const ParameterField& field : ParameterFields)
        if (!field.Member && archive.Has(ParameterEntry(field)))
            pendulums = static_cast<std::uint64_t>(std::clamp<std::int64_t>(Integer(archive, ParameterEntry(field)), 0,
                                                                            std::numeric_limits<std::int32_t>::max()));
    for (const Listed& entry : listed) {
        // Sixteen bytes per pendulum, the size of the widest element; a count of 1000 lets a row
        // unpack to MaxNpyHeader + 16000 bytes.
        if (isRow(entry.Name))
            unpack(entry, MaxNpyHeader + 16 * pendulums, "a row of " + std::to_string(pendulums) + " pendulums");
        else if (entry.Name == DriveAgainEntry)
            unpack(entry, MaxNpyHeader + 16 * MaxDrivesAgain,
                   "a list of " + std::to_string(MaxDrivesAgain) + " times");
    }
    return archive;
}

void AddEntry(StateEntries& entries, const std::string& name, std::string_view type,
              const std::vector<std::uint64_t>& shape, std::string_view data)
{
    entries.emplace_back(name, FormatNpy(type, shape, data));
}

// Throws StateFileError with what failed in libzip.
[[noreturn]] void ZipFailed(const std::string& what, zip_error_t* error)
{
    throw StateFileError("the archive cannot be formed: " + what + " (" + zip_error_strerror(error) + ")");
}

} // namespace

StateEntries EntriesOf(const SavedState& saved)
{
    const EngineState& state = saved.Engine;
    const bool isDouble = state.Precision == Precision::Double;
    const std::string_view real = isDouble ? "<f8" : "<f16";
    const auto reals = [isDouble](const std::vector<long double>& values) {
        return isDouble ? DoubleBytes(values) : ExtendedBytes(values);
    };
    // The value's eight bytes in the machine's order, which npy.cpp asserts is little-endian;
    // Count and Front widen to 64 bits first.
    const auto integer = [](std::int64_t value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
    const auto boolean = [](bool value) { return std::string(1, value ? '\1' : '\0'); };
    const auto text = [](StateEntries& entries, const char* name, std::string_view value) {
        // A 0-d text of exactly its own length, so no padding follows it.
        AddEntry(entries, name, TextType(value.size()), {}, TextBytes(value));
    };

    StateEntries entries;
    text(entries, FormatEntry, FormatName);
    AddEntry(entries, VersionEntry, "<i8", {}, integer(StateFormatVersion));
    text(entries, PrecisionEntry, PrecisionName(state.Precision));
    text(entries, IntegratorEntry, IntegratorName(state.Method.Method));
    text(entries, DriveEntry, DriveName(state.Method.DriveMode));
    text(entries, EndsEntry, EndsName(state.Ends));
    for (const ParameterField& field : ParameterFields) {
        // Parameters are always '<f16', whatever the precision, as StateOf reads them with
        // Reals::Extended.
        if (field.Member)
            AddEntry(entries, ParameterEntry(field), "<f16", {}, ExtendedBytes({state.Params.*field.Member}));
        else
            AddEntry(entries, ParameterEntry(field), "<i8", {}, integer(state.Params.Count));
    }
    AddEntry(entries, MaxAngleModeEntry, "|b1", {}, boolean(state.Params.UseMaxAngle));
    AddEntry(entries, TimeEntry, real, {}, reals({state.Time}));
    AddEntry(entries, DrivingEntry, "|b1", {}, boolean(state.Driving));
    AddEntry(entries, FrontEntry, "<i8", {}, integer(state.Front));
    AddEntry(entries, DriveStartAngleEntry, real, {}, reals({state.DriveStartAngle}));
    AddEntry(entries, DriveStartTimeEntry, real, {}, reals({state.DriveStartTime}));
    AddEntry(entries, DriveRateEntry, real, {}, reals({state.DriveRate}));
    AddEntry(entries, CarriedEntry, real, {3},
             reals({state.CarriedStageVelocities.begin(), state.CarriedStageVelocities.end()}));
    // Always '<f16', with the list's own length as its one dimension; an empty list gives shape
    // (0,).
    AddEntry(entries, DriveAgainEntry, "<f16", {saved.DriveAgainTimes.size()}, ExtendedBytes(saved.DriveAgainTimes));
    // The rows are written with their own lengths; StateOf refuses them unless those equal the
    // pendulum count.
    AddEntry(entries, AnglesEntry, real, {state.Angles.size()}, reals(state.Angles));
    AddEntry(entries, VelocitiesEntry, real, {state.Velocities.size()}, reals(state.Velocities));
    return entries;
}

std::string FormatStateFile(const SavedState& state)
{
    return FormatArchive(EntriesOf(state));
}

std::string FormatArchive(const StateEntries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that the archive writes into; owned frees it on every way out of this
    // function.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        ZipFailed("no buffer", &error);
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> owned(buffer, zip_source_free);
    // zip_open_from_source takes one reference to the buffer; zip_close or zip_discard drops it.
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip)
        ZipFailed("not opened", &error);
    // The archive, once closed, writes into the buffer, which is kept for it.
    zip_source_keep(buffer);
    for (const auto& [name, bytes] : entries) {
        const std::string file = name + ".npy";
        // zip_source_buffer does not copy the bytes, as its last argument is 0, so entries must
        // stay alive until zip_close.
        zip_source_t* data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = data ? zip_file_add(zip, file.c_str(), data, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            // A failed zip_file_add does not take data, so it is freed here.
            if (data)
                zip_source_free(data);
            const std::string message = zip_strerror(zip);
            zip_discard(zip);
            throw StateFileError("the archive cannot be formed: " + file + " (" + message + ")");
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // Stored uncompressed and all given one time, so two writes of equal entries do not differ
        // in time or compression.
        if (zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_dostime(zip, at, DosTime, DosDate, 0) != 0) {
            const std::string message = zip_strerror(zip);
            zip_discard(zip);
            throw StateFileError("the archive cannot be formed: " + file + " (" + message + ")");
        }
    }
    // A failed close leaves the zip open, so it is discarded to free it.
    if (zip_close(zip) != 0) {
        const std::string message = zip_strerror(zip);
        zip_discard(zip);
        throw StateFileError("the archive cannot be formed (" + message + ")");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // After zip_close the buffer holds the whole archive; it is measured, then opened and read out
    // whole.
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0)
        ZipFailed("not read back", zip_source_error(buffer));
    std::string bytes(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
    zip_source_close(buffer);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        ZipFailed("not read back whole", zip_source_error(buffer));
    return bytes;
}

// The buffer source views bytes without copying, so bytes must stay alive while it is parsed; the
// Archive copies each entry into its own string, so the result does not refer to bytes.
SavedState ParseStateFile(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        const std::string message = ZipMessage(&error);
        zip_error_fini(&error);
        throw StateFileError("it cannot be read (" + message + ")");
    }
    zip_error_fini(&error);
    // ReadArchive takes the source on every path, freeing it itself if the zip cannot be opened.
    return StateOf(ReadArchive(source));
}

SavedState ReadStateFile(const std::string& path)
{
    const std::string prefix = "Cannot read the state " + Quoted(path) + ": ";
    struct stat status {};
    // stat comes first so that a missing file, a folder or another kind of file each gets its own
    // message before libzip is asked to open it.
    if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        throw StateFileError(prefix + (error == ENOENT ? std::string("there is no such file")
                                                       : std::string("it cannot be reached (") + std::strerror(error) + ")"));
    }
    if (S_ISDIR(status.st_mode))
        throw StateFileError(prefix + "it is a folder, not a file");
    if (!S_ISREG(status.st_mode))
        throw StateFileError(prefix + "it is not a regular file");
    // Refused by its size on disk before anything is read; ReadArchive also bounds the unpacked
    // entries by the same limit.
    if (static_cast<std::uint64_t>(status.st_size) > MaxStateFileSize)
        throw StateFileError(prefix + "it has " + std::to_string(status.st_size) + " bytes, more than the " +
                             std::to_string(MaxStateFileSize) + " a state file may have");
    try {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
        if (!source) {
            const std::string message = ZipMessage(&error);
            zip_error_fini(&error);
            throw StateFileError("it cannot be opened (" + message + ")");
        }
        zip_error_fini(&error);
        return StateOf(ReadArchive(source));
    } catch (const StateFileError& e) {
        // Every refusal from the opening and the parse gets the path in front; ParseStateFile's do
        // not, as it has no path.
        throw StateFileError(prefix + e.what());
    }
}

// The formed bytes are written only once the whole archive has been formed, so a failure to form
// one never reaches WriteWholeFile.
void WriteStateFile(const std::string& path, const SavedState& state)
{
    try {
        WriteWholeFile(path, FormatStateFile(state));
    } catch (const WriteError& e) {
        // A write failure and a failure to form the archive get the same prefix naming the path.
        throw StateFileError("Cannot save the state " + Quoted(path) + ": " + e.what());
    } catch (const StateFileError& e) {
        throw StateFileError("Cannot save the state " + Quoted(path) + ": " + e.what());
    }
}

} // namespace soliton
