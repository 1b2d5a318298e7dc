// Writing setup files: the text written, the round trip of every kind of
// number text, and failed writes that leave the old file as it was.

#include "text/parameters.h"
#include "tests/io/setup/scratchdir.h"
#include "setup/setup.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace soliton;

namespace {

Setup DefaultSetup()
{
    soliton::Setup setup;
    for (std::size_t i = 0; i < setup.Texts.size(); ++i)
        setup.Texts[i] = ParameterFields[i].DefaultText;
    return setup;
}

// The message WriteSetupFile throws, or a note that it threw none.
std::string WriteMessage(const std::string& path, const Setup& setup)
{
    try {
        WriteSetupFile(path, setup);
    } catch (const SetupError& error) {
        return error.what();
    }
    return "(no SetupError)";
}

// The file as the manual shows it (docs/manual/setups.md): a change here breaks the files users keep.
TEST(FormatSetup, WritesTheDocumentedFileInFieldOrder)
{
    soliton::Setup setup = DefaultSetup();
    setup.UseMaxAngle = true;
    setup.Precision = Precision::Double;
    setup.Speed = 2;
    setup.Method = {Integrator::Rkn4, Drive::Exact};
    setup.Ends = {FirstEnd::Free, LastEnd::Fixed};
    setup.Starts = {"breather=10.9:4.7:0", "profile=row \"1\".csv"};
    EXPECT_EQ(FormatSetup(setup), "{\n"
                                  "    \"format\": \"soliton-setup\",\n"
                                  "    \"version\": 5,\n"
                                  "    \"pendulums\": \"22\",\n"
                                  "    \"arm-length\": \"0.34\",\n"
                                  "    \"inertia\": \"0.004875\",\n"
                                  "    \"prestression\": \"3.7\",\n"
                                  "    \"spacing\": \"0.047\",\n"
                                  "    \"mass\": \"0.54\",\n"
                                  "    \"cm-position\": \"0.17\",\n"
                                  "    \"scale\": \"300\",\n"
                                  "    \"dt\": \"0.0001\",\n"
                                  "    \"max-angle\": \"6.28\",\n"
                                  "    \"inner-radius\": \"0.02\",\n"
                                  "    \"friction\": \"0\",\n"
                                  "    \"angular-velocity\": \"1\",\n"
                                  "    \"max-angle-mode\": true,\n"
                                  "    \"precision\": \"double\",\n"
                                  "    \"speed\": \"1\",\n"
                                  "    \"integrator\": \"rkn4\",\n"
                                  "    \"drive\": \"exact\",\n"
                                  "    \"ends\": \"free-fixed\",\n"
                                  "    \"starts\": [\"breather=10.9:4.7:0\", \"profile=row \\\"1\\\".csv\"]\n"
                                  "}\n");
}

// The ten bytes of an x87 extended value, the six bytes of padding left out.
std::array<unsigned char, 10> Bits(long double value)
{
    std::array<unsigned char, 10> bits{};
    std::memcpy(bits.data(), &value, bits.size());
    return bits;
}

void ExpectSameBits(const ChainParams& read, const ChainParams& typed)
{
    EXPECT_EQ(read.Count, typed.Count);
    for (long double ChainParams::*member :
         {&ChainParams::ArmLength, &ChainParams::CMPos, &ChainParams::Inertia, &ChainParams::Mass,
          &ChainParams::Spacing, &ChainParams::Prestression, &ChainParams::Scale, &ChainParams::Dt, &ChainParams::Mu,
          &ChainParams::InnerRadius, &ChainParams::AngularVelocity, &ChainParams::MaxAngle})
        EXPECT_EQ(Bits(read.*member), Bits(typed.*member));
    EXPECT_EQ(read.UseMaxAngle, typed.UseMaxAngle);
}

struct Typed {
    const char* Name;
    std::size_t Field; // index in ParameterFields
    const char* Text;  // what was typed, with a point
};

class RoundTrip : public testing::TestWithParam<Typed> {};

// Saved and reopened, a text comes back as typed and converts to the same
// bits, including values a double cannot hold.
TEST_P(RoundTrip, GivesBackTheTextAndItsValueBitForBit)
{
    const Typed& c = GetParam();
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    soliton::Setup setup = DefaultSetup();
    setup.Texts[c.Field] = c.Text;
    setup.UseMaxAngle = c.Field % 2 == 0;
    setup.Precision = c.Field % 3 == 0 ? Precision::Double : Precision::Extended;
    setup.Speed = c.Field % AnimationSpeeds.size();
    WriteSetupFile(path, setup);
    const soliton::Setup read = ReadSetupFile(path);
    EXPECT_EQ(read.Texts, setup.Texts);
    EXPECT_EQ(read.UseMaxAngle, setup.UseMaxAngle);
    EXPECT_EQ(read.Precision, setup.Precision);
    EXPECT_EQ(read.Speed, setup.Speed);
    ExpectSameBits(ReadChainParams(read.Texts, read.UseMaxAngle, '.'),
                   ReadChainParams(setup.Texts, setup.UseMaxAngle, '.'));
}

// Every speed offered is written as its factor and read back as itself.
TEST(WriteSetupFile, KeepsEverySpeed)
{
    const ScratchDir dir;
    const std::string path = dir.Path("speed.json");
    const char* const texts[] = {"0.1", "0.3", "1", "3", "10"};
    ASSERT_EQ(std::size(texts), AnimationSpeeds.size());
    for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i) {
        soliton::Setup setup = DefaultSetup();
        setup.Speed = i;
        WriteSetupFile(path, setup);
        EXPECT_NE(FormatSetup(setup).find(std::string("\"speed\": \"") + texts[i] + "\",\n"), std::string::npos) << i;
        EXPECT_EQ(ReadSetupFile(path).Speed, i);
    }
}

// Every integrator with every drive is written by its name and read back as
// itself, the combinations a row refuses included: the file keeps the choice,
// and Reset reports it.
TEST(WriteSetupFile, KeepsEveryIntegratorAndDrive)
{
    const ScratchDir dir;
    const std::string path = dir.Path("scheme.json");
    for (const Integrator integrator : {Integrator::Classic, Integrator::Rkn4, Integrator::Symplectic})
        for (const Drive drive : {Drive::Held, Drive::Exact}) {
            soliton::Setup setup = DefaultSetup();
            setup.Method = {integrator, drive};
            WriteSetupFile(path, setup);
            EXPECT_EQ(ReadSetupFile(path).Method, setup.Method) << IntegratorName(integrator) << " " << DriveName(drive);
        }
}

// Every ends is written by its name and read back as itself.
TEST(WriteSetupFile, KeepsEveryEnds)
{
    const ScratchDir dir;
    const std::string path = dir.Path("ends.json");
    for (const Ends& ends : EveryEnds) {
        soliton::Setup setup = DefaultSetup();
        setup.Ends = ends;
        WriteSetupFile(path, setup);
        EXPECT_EQ(ReadSetupFile(path).Ends, ends) << EndsName(ends);
    }
}

// The starts are kept as their texts, in order; none is an empty list, and
// a start that does not read is refused before anything is written.
TEST(WriteSetupFile, KeepsTheStartsInOrder)
{
    const ScratchDir dir;
    const std::string path = dir.Path("starts.json");
    for (const std::vector<std::string>& starts :
         {std::vector<std::string>{}, std::vector<std::string>{"thermal=0.001:18446744073709551615"},
          std::vector<std::string>{"profile=a=b:c.csv", "normal-mode=3:0.05", "wave-packet=3:0.3:-20:0.05",
                                   "breather=10.9:4.7:-0.5"}}) {
        soliton::Setup setup = DefaultSetup();
        setup.Starts = starts;
        WriteSetupFile(path, setup);
        EXPECT_EQ(ReadSetupFile(path).Starts, starts);
    }
    soliton::Setup bad = DefaultSetup();
    bad.Starts = {"breather=10.9"};
    EXPECT_THROW(WriteSetupFile(dir.Path("bad.json"), bad), SetupError);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("bad.json")));
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundTrip,
                         testing::Values(Typed{"Count", 0, "22"}, Typed{"HexCount", 0, "$7FFFFFFF"},
                                         Typed{"CountWithBlanks", 0, " \t-5"}, Typed{"Exponent", 8, "1e-4"},
                                         Typed{"Decimal", 8, "0.0001"}, Typed{"NotADouble", 2, "0.1"},
                                         Typed{"BeyondDouble", 3, "1E+4000"}, Typed{"Denormal", 5, "1e-4940"},
                                         Typed{"NegativeZero", 11, "-0"}, Typed{"Blanks", 1, " 2.5\t"},
                                         Typed{"SignedPoint", 12, "+.5e+1"}, Typed{"Scale", 7, "1234.5"}),
                         [](const testing::TestParamInfo<Typed>& info) { return std::string(info.param.Name); });

TEST(WriteSetupFile, ReplacesAnOlderFile)
{
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    WriteText(path, std::string(100000, 'x'));
    WriteSetupFile(path, DefaultSetup());
    EXPECT_EQ(ReadText(path), FormatSetup(DefaultSetup()));
}

TEST(WriteSetupFile, RefusesAFolderThatIsNotThereAndCreatesNothing)
{
    const ScratchDir dir;
    const std::string path = dir.Path("gone/setup.json");
    const std::string message = WriteMessage(path, DefaultSetup());
    EXPECT_TRUE(message.starts_with("Cannot save the setup '" + path + "': ")) << message;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("gone")));
}

// A setup whose text would not read back is refused before the file is touched.
TEST(WriteSetupFile, RefusesATextThatDoesNotConvertAndKeepsTheOldFile)
{
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    WriteText(path, "old");
    soliton::Setup setup = DefaultSetup();
    setup.Texts[4] = "0,047";
    const std::string message = WriteMessage(path, setup);
    EXPECT_TRUE(message.starts_with("Cannot save the setup '" + path + "': \"spacing\": Spacing: '0,047'")) << message;
    EXPECT_EQ(ReadText(path), "old");
}

// The file size limit of the process stands in for a full disk: the write
// fails part way, and the old file must survive it whole.
TEST(WriteSetupFile, KeepsTheOldFileWhenTheWriteFails)
{
    const ScratchDir dir;
    const std::string path = dir.Path("setup.json");
    WriteText(path, "old");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = WriteMessage(path, DefaultSetup());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(message.starts_with("Cannot save the setup '" + path + "': only 64 of its ")) << message;
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir.Path("")), {}),
              std::vector<std::filesystem::path>{path});
}

} // namespace
