/*
 * Tests OutputFile, which holds back written bytes from the target path until Commit. They check
 * that before Commit and without it the old file keeps its contents and no other file is left in
 * the folder, and that a failed write, a missing folder or a folder as target gives an error
 * naming the path and the system's reason. A device such as /dev/full is written in place and not
 * seekable.
 */
#include "video/outputfile.h"

#include "tests/io/setup/scratchdir.h"
#include "tests/render/video/filesizelimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace soliton;

namespace {

std::vector<std::filesystem::path> Files(const ScratchDir& dir)
{
    // Lists every entry in the scratch folder, which after a test must hold only the target file.
    return {std::filesystem::directory_iterator(dir.Path("")), {}};
}

// Returns the runtime_error's message, or "(no error)" when the attempt did not throw, so a
// missing refusal appears as a text mismatch.
std::string MessageOf(const std::function<void()>& attempt)
{
    try {
        attempt();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

// 10000 bytes exceed the 4096-byte limit used further down, so a write of them must fail there.
const std::string Bytes(10000, 'x');

void WriteBytes(OutputFile& file)
{
    file.Write(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
}

TEST(OutputFile, ReplacesTheOldFileOnlyOnCommit)
{
    const ScratchDir dir;
    const std::string path = dir.Path("movie.webm");
    WriteText(path, "old");
    OutputFile file(path);
    WriteBytes(file);
    // The seek back to 0 and the one-byte write replace the first byte in place; the size stays
    // 10000, not 10001.
    file.Seek(0, SEEK_SET);
    file.Write(reinterpret_cast<const std::uint8_t*>("y"), 1);
    EXPECT_EQ(file.Size(), 10000);
    EXPECT_EQ(ReadText(path), "old");
    file.Commit();
    EXPECT_EQ(ReadText(path), "y" + Bytes.substr(1));
    // Commit leaves the folder holding only the target path.
    EXPECT_EQ(Files(dir), std::vector<std::filesystem::path>{path});
}

TEST(OutputFile, LeavesNothingBehindWhenNotCommitted)
{
    const ScratchDir dir;
    const std::string path = dir.Path("movie.webm");
    WriteText(path, "old");
    {
        // The file goes out of scope uncommitted, and its destructor must discard what was
        // written.
        OutputFile file(path);
        WriteBytes(file);
    }
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Files(dir), std::vector<std::filesystem::path>{path});
}

// Each way a write can fail: the message names the file and the system's
// reason, and the old file stays whole with nothing beside it.
TEST(OutputFile, ReportsAFailedWriteAndKeepsTheOldFile)
{
    const ScratchDir dir;
    const std::string path = dir.Path("movie.mp4");
    WriteText(path, "old");
    std::string message;
    {
        // The limit holds only inside this block; FileSizeLimit's destructor restores it before
        // the checks read the file.
        const FileSizeLimit full(4096);
        message = MessageOf([&] {
            OutputFile file(path);
            WriteBytes(file);
            file.Commit();
        });
    }
    // "File too large" is the system's text for EFBIG, which the limit makes the write return.
    EXPECT_EQ(message, "Cannot write '" + path + "': File too large");
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Files(dir), std::vector<std::filesystem::path>{path});

    const std::string missing = dir.Path("gone/movie.mp4");
    EXPECT_EQ(MessageOf([&] { OutputFile file(missing); }),
              "Cannot write '" + missing + "': No such file or directory");
    // dir.Path("") names the folder itself, so the target is a directory.
    EXPECT_EQ(MessageOf([&] { OutputFile file(dir.Path("")); }),
              "Cannot write '" + dir.Path("") + "': Is a directory");
}

// A device is written in place, never replaced by a renamed file.
TEST(OutputFile, WritesADeviceInPlace)
{
    // Every write to /dev/full fails with ENOSPC, giving the "No space left on device" reason.
    OutputFile file("/dev/full");
    EXPECT_FALSE(file.Seekable());
    EXPECT_EQ(MessageOf([&] { WriteBytes(file); }), "Cannot write '/dev/full': No space left on device");
    struct stat status {};
    // The path is still a character device after the failed write, so it was not replaced by a
    // renamed file.
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

} // namespace
