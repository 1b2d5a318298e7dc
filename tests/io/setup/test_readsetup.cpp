// Reading setup files: what a valid file gives, and one clear refusal naming
// the file for every way a file can be wrong.

#include "text/parameters.h"
#include "tests/io/setup/scratchdir.h"
#include "setup/setup.h"
#include "tests/io/setup/setupjson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace soliton;

namespace {

// The message ReadSetupFile throws for path, or a note that it threw none.
// Any exception other than SetupError passes through and fails the test.
std::string ReadMessage(const std::string& path)
{
    // A read that succeeds falls through to the note below, so every check on the message then
    // fails visibly.
    try {
        ReadSetupFile(path);
    } catch (const SetupError& error) {
        return error.what();
    }
    return "(no SetupError)";
}

TEST(ReadSetupFile, ReadsTheTextsAndTheCheckBox)
{
    const ScratchDir dir;
    const std::string path = dir.Path("kink.json");
    // Three texts and the check box differ from their defaults. The blanks around the friction
    // value show that a text is kept as written and not trimmed.
    WriteText(path, SetupMembers::Valid()
                        .Set("pendulums", "\"300\"")
                        .Set("dt", "\"1e-4\"")
                        .Set("friction", "\" 0.25 \"")
                        .Set("max-angle-mode", "true")
                        .Json());
    const soliton::Setup setup = ReadSetupFile(path);
    // Uses one index for setup.Texts and ParameterFields, so it relies on the texts being in
    // ParameterFields order.
    for (std::size_t i = 0; i < setup.Texts.size(); ++i) {
        const std::string control = ParameterFields[i].Control;
        // The three controls named here get the values set above, and every other field must still
        // hold its default text.
        const std::string expected = control == "EditPocet" ? "300"
                                     : control == "EditDt"  ? "1e-4"
                                     : control == "EditF"   ? " 0.25 "
                                                            : ParameterFields[i].DefaultText;
        // The control name in the failure output tells which field differs.
        EXPECT_EQ(setup.Texts[i], expected) << control;
    }
    EXPECT_TRUE(setup.UseMaxAngle);
}

// Keys added to the format after version 1 are optional and take defaults, as
// the max-angle check box does: a file without it reads with the box clear.
TEST(ReadSetupFile, TakesTheDefaultOfAnAbsentOptionalKey)
{
    const ScratchDir dir;
    const std::string path = dir.Path("plain.json");
    // Valid writes only one key that a version 1 file may leave out, and this erases it.
    WriteText(path, SetupMembers::Valid().Erase("max-angle-mode").Json());
    const soliton::Setup setup = ReadSetupFile(path);
    EXPECT_FALSE(setup.UseMaxAngle);
    // Checks that the rest of the file still read normally.
    EXPECT_EQ(setup.Texts[0], "22");
}

// The engine a file names; a file of version 1, which has no such key, and a
// newer file without it run in the extended engine.
TEST(ReadSetupFile, ReadsThePrecisionOrTakesExtended)
{
    // Each case rewrites the same path with a fresh file, so one scratch folder serves the whole
    // table.
    const struct {
        const char* Version;
        const char* Value; // raw JSON, or null for no precision key
        Precision Expected;
    } cases[] = {
        {"1", nullptr, Precision::Extended},
        {"2", nullptr, Precision::Extended},
        {"2", "\"extended\"", Precision::Extended},
        {"2", "\"double\"", Precision::Double},
    };
    const ScratchDir dir;
    const std::string path = dir.Path("engine.json");
    for (const auto& c : cases) {
        // The version from Valid is replaced for each case, and the precision key is written only
        // when Value is not null.
        SetupMembers members = SetupMembers::Valid().Set("version", c.Version);
        if (c.Value)
            members.Set("precision", c.Value);
        WriteText(path, members.Json());
        // The version and the value are streamed so the failure shows which case broke.
        EXPECT_EQ(ReadSetupFile(path).Precision, c.Expected) << c.Version << " " << (c.Value ? c.Value : "absent");
    }
}

// The speed a file names; files of versions 1 and 2, which have no such key,
// and a newer file without it take the default 0.3 x.
TEST(ReadSetupFile, ReadsTheSpeedOrTakesTheDefault)
{
    // Expected is an index into the offered speeds: the texts "0.1", "0.3", "1", "3" and "10" map
    // to 0 to 4 in that order. A file without the key gets DefaultSpeedIndex.
    const struct {
        const char* Version;
        const char* Value; // raw JSON, or null for no speed key
        std::size_t Expected;
    } cases[] = {
        {"1", nullptr, DefaultSpeedIndex}, {"2", nullptr, DefaultSpeedIndex}, {"3", nullptr, DefaultSpeedIndex},
        {"3", "\"0.1\"", 0},              {"3", "\"0.3\"", 1},              {"3", "\"1\"", 2},
        {"3", "\"3\"", 3},                {"3", "\"10\"", 4},
    };
    const ScratchDir dir;
    const std::string path = dir.Path("speed.json");
    for (const auto& c : cases) {
        SetupMembers members = SetupMembers::Valid().Set("version", c.Version);
        if (c.Value)
            members.Set("speed", c.Value);
        WriteText(path, members.Json());
        EXPECT_EQ(ReadSetupFile(path).Speed, c.Expected) << c.Version << " " << (c.Value ? c.Value : "absent");
    }
}

// The integrator and drive a file names; files of versions 1 to 3, which have
// no such keys, and a newer file without them take classic and held.
TEST(ReadSetupFile, ReadsTheSchemeOrTakesTheReference)
{
    // An Expected of {} is a value-initialised Scheme. Because {} also stands for the case that
    // names "classic" and "held", the default Scheme must compare equal to that pair. The cases
    // with only one key show that the missing key takes its own default, whatever the other key
    // says.
    const struct {
        const char* Version;
        const char* IntegratorValue; // raw JSON, or null for no key
        const char* DriveValue;
        Scheme Expected;
    } cases[] = {
        {"1", nullptr, nullptr, {}},
        {"2", nullptr, nullptr, {}},
        {"3", nullptr, nullptr, {}},
        {"4", nullptr, nullptr, {}},
        {"4", "\"classic\"", "\"held\"", {}},
        {"4", "\"rkn4\"", nullptr, {Integrator::Rkn4, Drive::Held}},
        {"4", nullptr, "\"exact\"", {Integrator::Classic, Drive::Exact}},
        {"4", "\"symplectic\"", "\"exact\"", {Integrator::Symplectic, Drive::Exact}},
    };
    const ScratchDir dir;
    const std::string path = dir.Path("scheme.json");
    for (const auto& c : cases) {
        SetupMembers members = SetupMembers::Valid().Set("version", c.Version);
        if (c.IntegratorValue)
            members.Set("integrator", c.IntegratorValue);
        if (c.DriveValue)
            members.Set("drive", c.DriveValue);
        WriteText(path, members.Json());
        EXPECT_EQ(ReadSetupFile(path).Method, c.Expected)
            << c.Version << " " << (c.IntegratorValue ? c.IntegratorValue : "absent") << " "
            << (c.DriveValue ? c.DriveValue : "absent");
    }
}

// The ends a file names; files of versions 1 to 4, which have no such key,
// and a newer file without it take driven-free.
TEST(ReadSetupFile, ReadsTheEndsOrTakesTheReference)
{
    // DefaultEnds stands for both an absent key and "driven-free". RingEnds is compared as one
    // value, and the other two names give their FirstEnd and LastEnd pair.
    const struct {
        const char* Version;
        const char* Value; // raw JSON, or null for no key
        Ends Expected;
    } cases[] = {
        {"1", nullptr, DefaultEnds},
        {"4", nullptr, DefaultEnds},
        {"5", nullptr, DefaultEnds},
        {"5", "\"driven-free\"", DefaultEnds},
        {"5", "\"free-fixed\"", {FirstEnd::Free, LastEnd::Fixed}},
        {"5", "\"fixed-free\"", {FirstEnd::Fixed, LastEnd::Free}},
        {"5", "\"ring\"", RingEnds},
    };
    const ScratchDir dir;
    const std::string path = dir.Path("ends.json");
    for (const auto& c : cases) {
        SetupMembers members = SetupMembers::Valid().Set("version", c.Version);
        if (c.Value)
            members.Set("ends", c.Value);
        WriteText(path, members.Json());
        EXPECT_EQ(ReadSetupFile(path).Ends, c.Expected) << c.Version << " " << (c.Value ? c.Value : "absent");
    }
}

// A file of exactly MaxSetupFileSize bytes is still accepted, so the size limit is inclusive.
TEST(ReadSetupFile, AcceptsAFileOfExactlyTheLargestSize)
{
    const ScratchDir dir;
    const std::string path = dir.Path("padded.json");
    std::string json = SetupMembers::Valid().Json();
    // Spaces after the closing brace are still valid JSON, so only the size is under test. This
    // holds only while Valid's JSON is no longer than the limit, because a shorter resize would
    // cut the object.
    json.resize(MaxSetupFileSize, ' ');
    WriteText(path, json);
    // A read that reaches the first text shows the padded file was read in full.
    EXPECT_EQ(ReadSetupFile(path).Texts[0], "22");
}

// One refusal case for the Refused test.
struct BadFile {
    // Becomes the case's name suffix through CaseName, so each Name must be unique within its
    // suite and valid as a test name.
    const char* Name;
    std::function<void(const std::string& path)> Make; // makes what is at path
    std::vector<std::string> Said;                      // each must appear in the message
};

// Captures text by value, because the returned function runs later, when the test runs, long after
// the argument is gone.
std::function<void(const std::string&)> Containing(const std::string& text)
{
    return [text](const std::string& path) { WriteText(path, text); };
}

// Renders the JSON at once, when the case list is built, and not when the test runs.
std::function<void(const std::string&)> Members(const SetupMembers& members)
{
    return Containing(members.Json());
}

class Refused : public testing::TestWithParam<BadFile> {};

// Each case is held to three rules: the message begins with the fixed prefix that names the path,
// it fits on one line, and it contains every fragment in Said.
TEST_P(Refused, WithOneMessageNamingTheFileAndTheProblem)
{
    const BadFile& c = GetParam();
    const ScratchDir dir;
    const std::string path = dir.Path("bad.json");
    // Make may leave nothing at the path, as the Missing case does.
    c.Make(path);
    const std::string message = ReadMessage(path);
    EXPECT_TRUE(message.starts_with("Cannot read the setup '" + path + "': ")) << message;
    // A newline anywhere would break the one-line rule.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    for (const std::string& said : c.Said)
        EXPECT_NE(message.find(said), std::string::npos) << "'" << said << "' not in: " << message;
}

std::string CaseName(const testing::TestParamInfo<BadFile>& info)
{
    // The returned name is the suffix after the suite's instantiation name.
    return info.param.Name;
}

// These cases are about what is at the path, not what the file holds.
INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    testing::Values(
        BadFile{"Missing", [](const std::string&) {}, {"no such file"}},
        BadFile{"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }, {"folder"}},
        BadFile{"Empty", Containing(""), {"empty"}},
        BadFile{"OneByteTooLarge",
                [](const std::string& path) {
                    // One byte past the limit. The expected fragments "65537 bytes" and "65536"
                    // imply MaxSetupFileSize is 65536.
                    std::string json = SetupMembers::Valid().Json();
                    json.resize(MaxSetupFileSize + 1, ' ');
                    WriteText(path, json);
                },
                {"65537 bytes", "65536"}}),
    CaseName);

// CutShort keeps the first 60 bytes of a valid file, which ends it inside the object so it no
// longer parses. List is JSON but not an object.
INSTANTIATE_TEST_SUITE_P(
    NotThisFormat, Refused,
    testing::Values(BadFile{"PlainText", Containing("pendulums = 22\n"), {"not a Soliton setup", "not JSON"}},
                    BadFile{"CutShort", Containing(SetupMembers::Valid().Json().substr(0, 60)), {"not JSON"}},
                    BadFile{"List", Containing("[\"22\", \"0.34\"]"), {"not a Soliton setup", "not an object"}},
                    BadFile{"NoFormat", Members(SetupMembers::Valid().Erase("format")), {"\"format\""}},
                    BadFile{"OtherFormat", Members(SetupMembers::Valid().Set("format", "\"soliton-run\"")),
                            {"not a Soliton setup", "\"soliton-setup\""}}),
    CaseName);

// A version must be a whole number, not zero, not a fraction and not quoted. Newer uses 6, and "up
// to 5" is the top version the reader is expected to name.
INSTANTIATE_TEST_SUITE_P(
    Version, Refused,
    testing::Values(
        BadFile{"Newer", Members(SetupMembers::Valid().Set("version", "6").Set("speed", "\"1\"")),
                {"version 6", "newer", "up to 5"}},
        BadFile{"Missing", Members(SetupMembers::Valid().Erase("version")), {"\"version\""}},
        BadFile{"Zero", Members(SetupMembers::Valid().Set("version", "0")), {"\"version\"", "whole number", "0"}},
        BadFile{"Fraction", Members(SetupMembers::Valid().Set("version", "1.5")), {"\"version\"", "1.5"}},
        BadFile{"Text", Members(SetupMembers::Valid().Set("version", "\"1\"")), {"\"version\"", "a text"}}),
    CaseName);

// Each case for an optional key also sets the version that the read tests above use for that key,
// so the refusal comes from the value. Items in "starts" are counted from 1: the number in
// ["thermal=1:2", 3] is item 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, Refused,
    testing::Values(
        BadFile{"Unknown", Members(SetupMembers::Valid().Set("colour", "\"red\"")), {"unknown key \"colour\""}},
        BadFile{"MisspeltField", Members(SetupMembers::Valid().Erase("dt").Set("dt ", "\"0.0001\"")),
                {"unknown key \"dt \""}},
        BadFile{"MissingText", Members(SetupMembers::Valid().Erase("inner-radius")),
                {"lacks the key \"inner-radius\"", "Inner radius"}},
        BadFile{"NumberForText", Members(SetupMembers::Valid().Set("pendulums", "22")),
                {"\"pendulums\"", "text in quotes", "not a number"}},
        BadFile{"NullForText", Members(SetupMembers::Valid().Set("mass", "null")), {"\"mass\"", "not null"}},
        BadFile{"TextForCheckBox", Members(SetupMembers::Valid().Set("max-angle-mode", "\"true\"")),
                {"\"max-angle-mode\"", "true or false", "a text"}},
        BadFile{"OtherPrecision", Members(SetupMembers::Valid().Set("version", "2").Set("precision", "\"quad\"")),
                {"\"precision\"", "\"extended\" or \"double\"", "not \"quad\""}},
        BadFile{"CapitalPrecision",
                Members(SetupMembers::Valid().Set("version", "2").Set("precision", "\"Double\"")),
                {"\"precision\"", "not \"Double\""}},
        BadFile{"NumberForPrecision", Members(SetupMembers::Valid().Set("version", "2").Set("precision", "64")),
                {"\"precision\"", "not a number"}},
        BadFile{"SpeedNotOffered", Members(SetupMembers::Valid().Set("version", "3").Set("speed", "\"2\"")),
                {"\"speed\"", "\"0.1\", \"0.3\", \"1\", \"3\" or \"10\"", "not \"2\""}},
        BadFile{"SpeedWithItsSign", Members(SetupMembers::Valid().Set("version", "3").Set("speed", "\"0.3 ×\"")),
                {"\"speed\"", "not \"0.3 ×\""}},
        BadFile{"SpeedWithAComma", Members(SetupMembers::Valid().Set("version", "3").Set("speed", "\"0,3\"")),
                {"\"speed\"", "not \"0,3\""}},
        BadFile{"NumberForSpeed", Members(SetupMembers::Valid().Set("version", "3").Set("speed", "0.3")),
                {"\"speed\"", "not a number"}},
        BadFile{"OtherIntegrator",
                Members(SetupMembers::Valid().Set("version", "4").Set("integrator", "\"euler\"")),
                {"\"integrator\"", "\"classic\", \"rkn4\" or \"symplectic\"", "not \"euler\""}},
        BadFile{"CapitalIntegrator",
                Members(SetupMembers::Valid().Set("version", "4").Set("integrator", "\"RKN4\"")),
                {"\"integrator\"", "not \"RKN4\""}},
        BadFile{"NumberForIntegrator", Members(SetupMembers::Valid().Set("version", "4").Set("integrator", "4")),
                {"\"integrator\"", "not a number"}},
        BadFile{"OtherDrive", Members(SetupMembers::Valid().Set("version", "4").Set("drive", "\"free\"")),
                {"\"drive\"", "\"held\" or \"exact\"", "not \"free\""}},
        BadFile{"TrueForDrive", Members(SetupMembers::Valid().Set("version", "4").Set("drive", "true")),
                {"\"drive\"", "not true"}},
        BadFile{"OtherEnds", Members(SetupMembers::Valid().Set("version", "5").Set("ends", "\"driven-driven\"")),
                {"\"ends\"", "\"driven-free\"", "\"ring\"", "not \"driven-driven\""}},
        BadFile{"CapitalEnds", Members(SetupMembers::Valid().Set("version", "5").Set("ends", "\"Ring\"")),
                {"\"ends\"", "not \"Ring\""}},
        BadFile{"ListForEnds", Members(SetupMembers::Valid().Set("version", "5").Set("ends", "[\"free\", \"free\"]")),
                {"\"ends\"", "not a list"}},
        BadFile{"StartsNotAList", Members(SetupMembers::Valid().Set("version", "5").Set("starts", "\"breather=9:1\"")),
                {"\"starts\" must be a list of texts", "not a text"}},
        BadFile{"StartNotAText", Members(SetupMembers::Valid().Set("version", "5").Set("starts", "[\"thermal=1:2\", 3]")),
                {"\"starts\" item 2 must be a text, not a number"}},
        BadFile{"StartWithoutValue", Members(SetupMembers::Valid().Set("version", "5").Set("starts", "[\"breather\"]")),
                {"\"starts\" item 1, \"breather\": write the start as name=value"}},
        BadFile{"UnknownStart", Members(SetupMembers::Valid().Set("version", "5").Set("starts", "[\"kink=1:0\"]")),
                {"\"starts\" item 1, \"kink=1:0\": there is no start 'kink'"}},
        BadFile{"StartValueUnread",
                Members(SetupMembers::Valid().Set("version", "5").Set("starts", "[\"normal-mode=2.5:0.1\"]")),
                {"\"starts\" item 1", "the mode number '2.5' is not a valid integer value"}},
        BadFile{"ProfileWithoutFile", Members(SetupMembers::Valid().Set("version", "5").Set("starts", "[\"profile=\"]")),
                {"\"starts\" item 1, \"profile=\": give the profile's file"}}),
    CaseName);

// A bad text is reported with its key, its field's label and the text in quotes.
INSTANTIATE_TEST_SUITE_P(
    Values, Refused,
    testing::Values(
        BadFile{"PointInTheCount", Members(SetupMembers::Valid().Set("pendulums", "\"2.5\"")),
                {"\"pendulums\"", "N:", "'2.5' is not a valid integer value"}},
        BadFile{"CommaForPoint", Members(SetupMembers::Valid().Set("dt", "\"0,0001\"")),
                {"\"dt\"", "dt =", "'0,0001' is not a valid floating point value"}},
        BadFile{"Word", Members(SetupMembers::Valid().Set("inertia", "\"small\"")),
                {"\"inertia\"", "Moment of inertia CM:", "'small'"}},
        BadFile{"BeyondLongDouble", Members(SetupMembers::Valid().Set("scale", "\"1e5000\"")),
                {"\"scale\"", "'1e5000'"}},
        BadFile{"LastField", Members(SetupMembers::Valid().Set("angular-velocity", "\"\"")),
                {"\"angular-velocity\"", "''"}},
        // A NUL inside a value does not end the message, and a huge value is
        // quoted only in part.
        BadFile{"NulInAValue", Members(SetupMembers::Valid().Set("mass", "\"1\\u00002\"")),
                {"\"mass\"", "'1\\x002' is not a valid floating point value"}},
        BadFile{"HugeValue", Members(SetupMembers::Valid().Set("mass", "\"" + std::string(60000, '7') + "x\"")),
                {"\"mass\"", "(its first 200 of 60001 bytes)"}}),
    CaseName);

// What is at the path is said as it is: a loop of links is not a missing file.
INSTANTIATE_TEST_SUITE_P(
    Links, Refused,
    testing::Values(BadFile{"Loop",
                            [](const std::string& path) {
                                // create_symlink does not need its target to exist, so the first
                                // link can dangle until the second one closes the loop.
                                std::filesystem::create_symlink(path + ".2", path);
                                std::filesystem::create_symlink(path, path + ".2");
                            },
                            {"a loop of symbolic links"}},
                    BadFile{"Dangling",
                            [](const std::string& path) { std::filesystem::create_symlink(path + ".gone", path); },
                            {"a symbolic link to a file that is not there"}}),
    CaseName);

// A file the user may not read; root reads every file, so this needs another user.
TEST(ReadSetupFile, RefusesAFileWithoutReadPermission)
{
    // Root ignores permission bits and would read the file, which would make this test fail, so
    // the test is skipped for root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read any file";
    const ScratchDir dir;
    const std::string path = dir.Path("private.json");
    WriteText(path, SetupMembers::Valid().Json());
    // The ScratchDir destructor restores rights only on the folder. That is enough, because
    // removing a file needs rights on its folder, not on the file.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const std::string message = ReadMessage(path);
    // Only the prefix is checked here, because the reason that follows comes from the system.
    EXPECT_TRUE(message.starts_with("Cannot read the setup '" + path + "': it cannot be opened")) << message;
}

} // namespace
