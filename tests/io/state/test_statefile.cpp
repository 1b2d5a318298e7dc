// State files: the bytes written, read back to the same state, refused
// with a message saying what is wrong, and read by NumPy.

#include "state/npy.h"
#include "state/statefile.h"
#include "tests/io/setup/scratchdir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>

using namespace soliton;

namespace {

// Every chain parameter but the count is fixed, so each test differs from another only in how many
// pendulums the row has.
ChainParams Params(std::int32_t count)
{
    ChainParams p;
    p.Count = count;
    p.ArmLength = 0.34L;
    p.CMPos = 0.17L;
    p.Inertia = 0.004875L;
    p.Mass = 0.54L;
    p.Spacing = 0.047L;
    p.Prestression = 3.7L;
    p.Scale = 300;
    p.Dt = 0.0001L;
    p.Mu = 0.05L;
    p.InnerRadius = 0.02L;
    p.AngularVelocity = 1;
    p.MaxAngle = 6.28L;
    return p;
}

// A state of four pendulums whose values use every bit of their arithmetic.
SavedState Sample(Precision precision)
{
    // Under double precision each value is rounded to double first, so a sample saved as double is
    // already exact in that arithmetic and can compare equal after a round trip.
    const auto value = [precision](long double v) {
        return precision == Precision::Double ? static_cast<long double>(static_cast<double>(v)) : v;
    };
    SavedState saved;
    EngineState& s = saved.Engine;
    s.Precision = precision;
    s.Params = Params(4);
    s.Method = {Integrator::Rkn4, Drive::Exact};
    s.Ends = {FirstEnd::Driven, LastEnd::Fixed};
    // One third and the 21-digit two pi fill the whole mantissa, so any lost bit would show as a
    // changed value.
    s.Angles = {value(0.1L), value(-2.5L), value(1.0L / 3), value(6.283185307179586476925L)};
    // 1e-300 is far below the smallest normal float yet still a normal double, and the exact 0 is
    // left unrounded.
    s.Velocities = {value(1), value(-1.0L / 7), 0, value(1e-300L)};
    // This time has 18 significant digits, which a double cannot hold; it lands below 5 only in
    // extended arithmetic.
    s.Time = value(4.99999999999999999L);
    s.Driving = true;
    s.Front = 2;
    s.DriveStartAngle = value(-0.25L);
    s.DriveStartTime = value(3.0001L);
    s.DriveRate = 1;
    s.CarriedStageVelocities = {value(0.5L), value(-0.1L), value(2.0L / 3)};
    // DriveAgainTimes lie outside the engine state, ascending as the reader requires, and are not
    // passed through value.
    saved.DriveAgainTimes = {6.5L, 9.25L};
    return saved;
}

std::string Named(Precision precision)
{
    return PrecisionName(precision);
}

// The entry name of entries, which must be there.
std::string& Entry(StateEntries& entries, const std::string& name)
{
    // The first entry with the exact name wins; an entry added twice would hide its later copy.
    for (auto& [entry, bytes] : entries)
        if (entry == name)
            return bytes;
    // A missing entry fails the test but still hands back a reference: the static string takes the
    // caller's assignment or resize harmlessly, so one bad case does not stop the rest.
    ADD_FAILURE() << "no entry " << name;
    static std::string none;
    return none;
}

std::string Extended(long double value)
{
    // An empty shape makes a 0-dimensional array, which is how every single value such as the time
    // is stored.
    return FormatNpy("<f16", {}, ExtendedBytes({value}));
}

std::string Integer(std::int64_t value)
{
    // The eight bytes are copied straight from the integer's memory under the '<i8' type.
    return FormatNpy("<i8", {}, std::string(reinterpret_cast<const char*>(&value), 8));
}

std::string Text(const std::string& text)
{
    // TextType sizes the type to the text's length, so a string of any length forms a valid entry.
    return FormatNpy(TextType(text.size()), {}, TextBytes(text));
}

} // namespace

TEST(StateFile, ReadsBackTheSameStateAndWritesEqualStatesAlike)
{
    // Both precisions run the same checks, and SCOPED_TRACE names the one that failed.
    for (const Precision precision : {Precision::Extended, Precision::Double}) {
        SCOPED_TRACE(Named(precision));
        const SavedState saved = Sample(precision);
        const std::string bytes = FormatStateFile(saved);
        // Formatting and parsing must give back a state equal in every field, DriveAgainTimes
        // included.
        EXPECT_EQ(ParseStateFile(bytes), saved);

        // Values equal in memory whose padding differs give the same bytes.
        SavedState again = saved;
        // Only the first 10 bytes of an x87 long double carry its value; filling the rest with
        // 0xa5 and then restoring those 10 bytes alters only the padding, which the writer must
        // ignore.
        for (long double& angle : again.Engine.Angles) {
            const long double kept = angle;
            std::memset(&angle, 0xa5, sizeof angle);
            std::memcpy(&angle, &kept, 10);
        }
        EXPECT_EQ(FormatStateFile(again), bytes);

        // A state that differs in its last bit gives another file.
        again = saved;
        // nextafter towards 10 gives the next larger long double, the smallest change the file
        // must still record.
        again.Engine.Time = std::nextafter(saved.Engine.Time, 10.0L);
        // A double state changes by the next double instead, the smallest step a double-precision
        // state can carry.
        if (precision == Precision::Double)
            again.Engine.Time = std::nextafter(static_cast<double>(saved.Engine.Time), 10.0);
        EXPECT_NE(FormatStateFile(again), bytes);
        // The changed time must also read back exactly, not only make different bytes.
        EXPECT_EQ(ParseStateFile(FormatStateFile(again)).Engine.Time, again.Engine.Time);
    }
}

TEST(StateFile, ExtendedValuesTakeSixteenBytesTheLastSixZero)
{
    // 1e-4940 lies below the smallest normal extended value, so the encoding of a subnormal is
    // covered as well.
    const std::string bytes = ExtendedBytes({-1.0L / 3, 1e-4940L, 0.1L});
    // Three values of 16 bytes each give 48.
    ASSERT_EQ(bytes.size(), 48u);
    for (std::size_t value = 0; value < 3; ++value)
        EXPECT_EQ(bytes.substr(value * 16 + 10, 6), std::string(6, '\0')) << value;
    // A shape of {3} wraps the raw bytes as a row, so ExtendedValues is checked through a full NPY
    // format and parse.
    const std::vector<long double> back = ExtendedValues(ParseNpy(FormatNpy("<f16", {3}, bytes)));
    EXPECT_EQ(back, (std::vector<long double>{-1.0L / 3, 1e-4940L, 0.1L}));
}

// Each way a file can be unsound, made from a sound one, and what the
// refusal says of it.
TEST(StateFile, RefusesUnsoundFilesSayingWhy)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    // Each case names the flaw, spoils a copy of a sound file's entries and gives a part of the
    // message the refusal must contain.
    struct Case {
        const char* name;
        std::function<void(StateEntries&)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"an angle of another type",
         [](StateEntries& e) { Entry(e, "angles") = FormatNpy("<f8", {4}, DoubleBytes({0, 0, 0, 0})); },
         "not '<f16'"},
        {"a time of 32-bit floats", [](StateEntries& e) { Entry(e, "time") = FormatNpy("<f4", {}, "abcd"); },
         "'<f4'"},
        {"angles fewer than the pendulums",
         [](StateEntries& e) { Entry(e, "angles") = FormatNpy("<f16", {3}, ExtendedBytes({0, 0, 0})); },
         "3 values for a row of 4"},
        {"velocities more than the pendulums",
         [](StateEntries& e) { Entry(e, "velocities") = FormatNpy("<f16", {5}, ExtendedBytes({0, 0, 0, 0, 0})); },
         "5 values for a row of 4"},
        {"a time given as an array",
         [](StateEntries& e) { Entry(e, "time") = FormatNpy("<f16", {1}, ExtendedBytes({1})); }, "not a single value"},
        {"a row of two dimensions",
         [](StateEntries& e) { Entry(e, "angles") = FormatNpy("<f16", {2, 2}, ExtendedBytes({0, 0, 0, 0})); },
         "more than one dimension"},
        {"an entry cut short", [](StateEntries& e) { Entry(e, "angles").resize(Entry(e, "angles").size() - 7); },
         "holds 57 bytes"},
        {"an absurd length in a header",
         [](StateEntries& e) { Entry(e, "angles") = FormatNpy("<f16", {1000000000000000000}, ExtendedBytes({0})); },
         "promises 1000000000000000000 elements"},
        {"a length beyond 64 bits",
         [](StateEntries& e) {
             std::string& a = Entry(e, "angles");
             // Twenty nines exceed 2^64 − 1, so the length cannot be read into any 64-bit integer.
             a.replace(a.find("(4,)"), 4, "(99999999999999999999,)");
         },
         "beyond 64 bits"},
        {"an absurd count of pendulums", [](StateEntries& e) { Entry(e, "pendulums") = Integer(1000000000000); },
         "1000000000000 pendulums"},
        {"a wrong magic", [](StateEntries& e) { Entry(e, "time")[1] = 'X'; }, "NPY magic"},
        {"a header that does not parse",
         [](StateEntries& e) {
             std::string& t = Entry(e, "time");
             // ')' replaces the closing quote, so the header keeps its length and only its text
             // stops parsing.
             t.replace(t.find("'shape'"), 7, "'shape)");
         },
         "does not parse"},
        {"a NaN angle",
         [nan](StateEntries& e) { Entry(e, "angles") = FormatNpy("<f16", {4}, ExtendedBytes({0, nan, 0, 0})); },
         "NaN"},
        {"an infinite parameter",
         [](StateEntries& e) { Entry(e, "dt") = Extended(std::numeric_limits<long double>::infinity()); },
         "infinity"},
        {"an unnormal 80-bit value",
         [](StateEntries& e) {
             // For 1.0 the integer bit is the only set bit of byte 7, the top byte of the 64-bit
             // mantissa, while the exponent sits in bytes 8 and 9.
             std::string bytes = ExtendedBytes({1});
             bytes[7] = '\0'; // the integer bit cleared under a non-zero exponent
             Entry(e, "drive_rate") = FormatNpy("<f16", {}, bytes);
         },
         "not a valid 80-bit number"},
        {"a boolean that is no boolean",
         [](StateEntries& e) { Entry(e, "driving") = FormatNpy("|b1", {}, "\2"); }, "not a boolean"},
        {"a front beyond the row", [](StateEntries& e) { Entry(e, "front") = Integer(4); }, "outside the row of 4"},
        {"an unknown precision", [](StateEntries& e) { Entry(e, "precision") = Text("quad"); }, "'quad'"},
        {"an integrator the drive does not allow",
         [](StateEntries& e) {
             Entry(e, "integrator") = Text("symplectic");
             Entry(e, "drive") = Text("held");
         },
         "exact drive only"},
        {"drives again out of order",
         [](StateEntries& e) { Entry(e, "drive_again_at") = FormatNpy("<f16", {2}, ExtendedBytes({9, 6})); },
         "ascending"},
        {"an entry missing", [](StateEntries& e) { std::erase_if(e, [](auto& x) { return x.first == "front"; }); },
         "no entry 'front.npy'"},
        {"an entry unknown", [](StateEntries& e) { e.emplace_back("notes", Text("hello")); }, "'notes.npy'"},
        {"another kind of file", [](StateEntries& e) { Entry(e, "format") = Text("something else"); },
         "not a state file"},
        {"a newer version", [](StateEntries& e) { Entry(e, "version") = Integer(3); }, "newer program"},
        {"unknown ends", [](StateEntries& e) { Entry(e, "ends") = Text("driven-driven"); }, "driven-driven"},
        // Parameters no row is stepped with, refused as the chain refuses them.
        {"a time step of 0", [](StateEntries& e) { Entry(e, "dt") = Extended(0); },
         "its state is refused: The time step dt is 0 s, not a finite time above zero"},
        {"a spacing of 0", [](StateEntries& e) { Entry(e, "spacing") = Extended(0); },
         "its state is refused: The spacing is 0 m"},
        {"a negative moment of inertia", [](StateEntries& e) { Entry(e, "inertia") = Extended(-0.004875L); },
         "The moment of inertia is -0.004875 kg m^2: it cannot be negative"},
        // Refused by the sizes the archive declares, before anything is unpacked.
        {"a row that unpacks to far more than its pendulums",
         [](StateEntries& e) { Entry(e, "angles") = FormatNpy("<f16", {1 << 20}, std::string(16 << 20, '\0')); },
         "its entry 'angles.npy' unpacks to 16777344 bytes, more than the 65609 bytes a row of 4 pendulums takes"},
        {"a value that unpacks to megabytes",
         [](StateEntries& e) { Entry(e, "time") = FormatNpy("<f16", {1 << 16}, std::string(1 << 20, '\0')); },
         "its entry 'time.npy' unpacks to"},
        {"ends in a file of version 1", [](StateEntries& e) { Entry(e, "version") = Integer(1); },
         "no state file of version 1"},
    };
    // The spoils start from a file that is known to parse, so each refusal comes from its case
    // alone.
    const StateEntries sound = EntriesOf(Sample(Precision::Extended));
    ASSERT_NO_THROW(ParseStateFile(FormatArchive(sound)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a fresh copy, so spoils never pile up across cases.
        StateEntries spoilt = sound;
        c.spoil(spoilt);
        try {
            ParseStateFile(FormatArchive(spoilt));
            ADD_FAILURE() << "not refused";
        } catch (const StateFileError& e) {
            // The expected text need only appear somewhere in the message; the whole message is
            // printed when it does not.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// A file of version 1, written before the ends were recorded, holds a row of
// the reference ends.
TEST(StateFile, ReadsVersionOneAsTheReferenceEnds)
{
    StateEntries entries = EntriesOf(Sample(Precision::Extended));
    Entry(entries, "version") = Integer(1);
    // Removing the ends entry makes the entries what a version 1 file holds.
    std::erase_if(entries, [](auto& x) { return x.first == "ends"; });
    const SavedState read = ParseStateFile(FormatArchive(entries));
    SavedState expected = Sample(Precision::Extended);
    // DefaultEnds is what the reader must fill in; everything else is expected to read as written.
    expected.Engine.Ends = DefaultEnds;
    EXPECT_EQ(read.Engine, expected.Engine);
}

TEST(StateFile, RefusesArchivesThatAreNotWhole)
{
    const std::string sound = FormatStateFile(Sample(Precision::Double));
    std::string flipped = sound;
    // A byte of the angles' elements, which the entry's checksum covers.
    const std::size_t angles = flipped.find("'shape': (4,)");
    ASSERT_NE(angles, std::string::npos);
    // 0x10 flips a single bit, leaving the archive's structure intact so that only the checksum
    // can catch it.
    flipped[angles + 80] ^= 0x10;
    // These inputs are an empty file, only a zip entry's signature, half a file, a file one byte
    // short and a file with one flipped bit.
    for (const std::string& bytes : {std::string(), std::string("PK\3\4"), sound.substr(0, sound.size() / 2),
                                     sound.substr(0, sound.size() - 1), flipped}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(ParseStateFile(bytes), StateFileError);
    }
}

TEST(StateFile, NamesTheFileItCannotReadOrWrite)
{
    ScratchDir dir;
    const std::string sparse = dir.Path("huge.npz");
    {
        std::FILE* file = std::fopen(sparse.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // ftruncate grows the file to one byte over MaxStateFileSize without writing it, so the
        // refusal must come from the size before any reading.
        ASSERT_EQ(ftruncate(fileno(file), static_cast<off_t>(MaxStateFileSize + 1)), 0);
        std::fclose(file);
    }
    std::filesystem::create_directory(dir.Path("folder"));
    WriteText(dir.Path("text.npz"), "not an archive");
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.Path("missing.npz"), "no such file"},
        {dir.Path("folder"), "a folder"},
        {"/dev/null", "not a regular file"},
        {sparse, "more than the 4294967296"},
        {dir.Path("text.npz"), "not a zip archive"},
    };
    for (const auto& c : cases) {
        try {
            ReadStateFile(c.path);
            ADD_FAILURE() << c.path << " not refused";
        } catch (const StateFileError& e) {
            const std::string message = e.what();
            // Every message must name the path in single quotes, besides giving the reason.
            EXPECT_NE(message.find("'" + c.path + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    try {
        // The parent folders do not exist, so the write fails before any state is written.
        WriteStateFile(dir.Path("no/such/folder.npz"), Sample(Precision::Extended));
        ADD_FAILURE() << "not refused";
    } catch (const StateFileError& e) {
        EXPECT_NE(std::string(e.what()).find("folder.npz"), std::string::npos) << e.what();
    }
    const std::string path = dir.Path("state.npz");
    // A sound write and read in the same folder show the refusals above come from the paths, not
    // the folder.
    WriteStateFile(path, Sample(Precision::Extended));
    EXPECT_EQ(ReadStateFile(path), Sample(Precision::Extended));
}

// NumPy reads the file as it is, the extended values as its long double, and
// what it writes of them is read back exactly.
TEST(StateFile, NumPyReadsIt)
{
    // The test is skipped rather than failed where python3 or NumPy is missing.
    if (access("/usr/bin/python3", X_OK) != 0 ||
        std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "NumPy is not installed";
    ScratchDir dir;
    WriteStateFile(dir.Path("extended.npz"), Sample(Precision::Extended));
    WriteStateFile(dir.Path("double.npz"), Sample(Precision::Double));
    // Python exits non-zero on any failed assert; the script also saves a compressed copy with
    // angles[1] set to 1/9.
    const std::string script =
        "import numpy as np, sys\n"
        "e = np.load(sys.argv[1]); d = np.load(sys.argv[2])\n"
        "L = np.longdouble\n"
        "assert e['angles'].dtype == np.longdouble and d['angles'].dtype == np.float64\n"
        "assert e['angles'][0] == L('0.1') and e['angles'][0] != np.float64(0.1)\n"
        "assert e['angles'][2] == L(1) / L(3) and d['angles'][2] == 1 / 3\n"
        "assert e['velocities'][1] == -L(1) / L(7)\n"
        "assert e['time'] == L('4.99999999999999999') and e['time'].shape == ()\n"
        "assert e['dt'] == L('0.0001') and d['dt'] == L('0.0001')\n"
        "assert e['pendulums'] == 4 and e['front'] == 2 and bool(e['driving'])\n"
        "assert str(e['precision']) == 'extended' and str(d['integrator']) == 'rkn4'\n"
        "assert list(e['drive_again_at']) == [6.5, 9.25]\n"
        "assert e['carried_stage_velocities'][2] == L(2) / L(3)\n"
        "w = dict(e); w['angles'] = w['angles'].copy(); w['angles'][1] = L(1) / L(9)\n"
        "np.savez_compressed(sys.argv[3], **w)\n"
        "print('read')\n";
    const std::string command = "/usr/bin/python3 " + dir.Path("check.py") + " " + dir.Path("extended.npz") + " " +
                                dir.Path("double.npz") + " " + dir.Path("written.npz") + " 2>&1";
    WriteText(dir.Path("check.py"), script);
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string printed;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out))
        printed += buffer;
    // pclose returns the command's exit status, which is 0 only when every assert held.
    EXPECT_EQ(pclose(out), 0) << printed;
    // Nothing but the final "read" line may be printed, so a warning from NumPy fails the test
    // too.
    EXPECT_EQ(printed, "read\n");

    // And a state NumPy wrote, compressed, is read as it holds it.
    SavedState expected = Sample(Precision::Extended);
    // Only the angle the script changed differs from the sample; all other entries pass through
    // NumPy untouched.
    expected.Engine.Angles[1] = 1.0L / 9;
    EXPECT_EQ(ReadStateFile(dir.Path("written.npz")), expected);
}
