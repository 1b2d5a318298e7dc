// Profiles read from files: what a good file gives, and the bad-file table,
// each refusal naming the file and the line.

#include "start/profile.h"
#include "start/startstate.h"
#include "tests/core/start/startrow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace soliton;

namespace {

// Builds a path in the system temp folder that carries the process id, so test processes running
// side by side never share a file, and the name keeps each case's file apart within one run.
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("start-profile-" + std::to_string(getpid()) + "-" + name)).string();
}

std::string Written(const std::string& name, const std::string& text)
{
    const std::string path = TempPath(name);
    // Binary mode writes "\r\n" and NUL bytes unchanged. The temporary stream closes at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Both texts must give bit-equal long double values. The 21-digit literal only matches if parsing
// keeps long double precision.
TEST(ProfileText, ReadsEveryValueExactly)
{
    const Profile plain = ParseProfile("0.5,-1\n3.14159265358979323851,2e-3\n");
    EXPECT_EQ(plain.Angles, (std::vector<long double>{0.5L, 3.14159265358979323851L}));
    EXPECT_EQ(plain.Velocities, (std::vector<long double>{-1, 2e-3L}));
    // The header, CRLF line ends, blanks around the numbers, no last break.
    const Profile dressed = ParseProfile("angle,angular_velocity\r\n 0.5 , -1\r\n3.14159265358979323851,\t2e-3");
    EXPECT_EQ(dressed.Angles, plain.Angles);
    EXPECT_EQ(dressed.Velocities, plain.Velocities);
}

struct BadText {
    const char* Name;
    std::string Text;
    const char* Message; // a part of the refusal
};

class BadProfileText : public testing::TestWithParam<BadText> {};

// A refusal passes only if its message holds both the file's path and the expected reason.
// ADD_FAILURE does not stop the test, so the file is still removed when the read wrongly succeeds.
TEST_P(BadProfileText, IsRefusedSayingWhereAndWhy)
{
    const BadText& c = GetParam();
    const std::string path = Written(c.Name, c.Text);
    try {
        ReadProfileFile(path);
        ADD_FAILURE() << "read";
    } catch (const ProfileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
    std::remove(path.c_str());
}

// In the Nul case, the length 9 keeps the embedded NUL byte, which a plain C string would end at.
// The expected message shows that byte escaped as \x00. The HeaderLater case shows that a header
// is only taken as one on the first line.
INSTANTIATE_TEST_SUITE_P(
    Table, BadProfileText,
    testing::Values(BadText{"Empty", "", "holds no pendulum"},
                    BadText{"HeaderOnly", "angle,angular_velocity\n", "holds no pendulum"},
                    BadText{"EmptyLine", "0,0\n\n0,0\n", "line 2: the line is empty"},
                    BadText{"OneField", "0,0\n1\n", "line 2: write the angle and the angular velocity"},
                    BadText{"ThreeFields", "0,0,0\n", "line 1: there are more than two fields"},
                    BadText{"NotANumber", "0,0\n0,fast\n", "line 2: the angular velocity 'fast'"},
                    BadText{"Comma", "0,0\n0,5\n1,5,2\n", "line 3: there are more than two fields"},
                    BadText{"DecimalComma", "0;5,1\n", "line 1: the angle '0;5'"},
                    BadText{"Infinite", "1e99999,0\n", "line 1: the angle"},
                    BadText{"NaN", "nan,0\n", "line 1: the angle 'nan'"},
                    BadText{"Nul", std::string("0,0\n0\0,1\n", 9), "line 2: the angle '0\\x00'"},
                    BadText{"HeaderLater", "0,0\nangle,angular_velocity\n", "line 2: the angle 'angle'"},
                    BadText{"Binary", "\x89PNG\r\n\x1a\n", "line 1"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A folder, a device, a missing path and a file one byte over MaxProfileFileSize must each be
// refused. The expected text spells out the limit as 67108864, so changing the constant means
// changing this message.
TEST(ProfileFile, RefusesWhatIsNoFileToReadNamingIt)
{
    const std::string folder = TempPath("folder");
    std::filesystem::create_directory(folder);
    const std::string huge = TempPath("huge");
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, MaxProfileFileSize + 1);
    // Each message must follow the fixed prefix "Cannot read the profile '<path>': ".
    const std::pair<std::string, const char*> cases[] = {
        {TempPath("missing"), "there is no such file"},
        {folder, "it is a folder"},
        {"/dev/null", "it is not a regular file"},
        {huge, "it is larger than the 67108864 bytes a profile may have"},
    };
    for (const auto& [path, message] : cases) {
        try {
            ReadProfileFile(path);
            ADD_FAILURE() << path;
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot read the profile '" + path + "': " + message), std::string::npos)
                << e.what();
        }
    }
    std::filesystem::remove(folder);
    std::filesystem::remove(huge);
}

// A profile replaces the row: what it holds is the row, the drive goes on;
// one of another length is refused and the row left as it was.
TEST(ProfileStart, ReplacesTheRowOrChangesNothing)
{
    const ChainParams params = StillParams(3);
    const std::unique_ptr<Engine> engine = StillRow(params, Precision::Extended);
    // The file's three lines match the row's count of 3, so they become the row's angles and
    // velocities one for one.
    ApplyStart(*engine, EndsOfRow(), ParseStart("profile", Written("three", "0.25,1\n0.5,2\n0.75,3\n")));
    const Row row = ReadAll(*engine);
    EXPECT_EQ(row.Angles, (std::vector<long double>{0.25L, 0.5L, 0.75L}));
    EXPECT_EQ(row.Velocities, (std::vector<long double>{1, 2, 3}));
    const std::string two = Written("two", "1,1\n1,1\n");
    // A two-pendulum profile on the three-pendulum row must throw std::invalid_argument naming the
    // path and both counts. The line after the catch checks that the row is left as it was.
    try {
        ApplyStart(*engine, EndsOfRow(), ParseStart("profile", two));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'" + two + "' holds 2 pendulums, but the row has 3"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadAll(*engine).Angles, row.Angles);
    std::remove(two.c_str());
    // The path of "three" was never stored, so TempPath rebuilds the same name to remove it.
    std::remove(TempPath("three").c_str());
}

} // namespace
