// Files written whole: the old file stays as it was after any failed step, a
// device or a pipe is written in place, and nothing is left beside the file.

#include "files/wholefile.h"
#include "tests/io/setup/scratchdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace soliton;

namespace {

namespace fs = std::filesystem;

// The message WriteWholeFile throws, or a note that it threw none.
std::string WriteMessage(const std::string& path, const std::string& bytes)
{
    try {
        WriteWholeFile(path, bytes);
    } catch (const WriteError& error) {
        return error.what();
    }
    return "(no WriteError)";
}

std::vector<fs::path> Entries(const ScratchDir& dir)
{
    std::vector<fs::path> entries(fs::directory_iterator(dir.Path("")), {});
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The process's file size limit set low, as a full disk would stop a write,
// with the signal it would send ignored so that the write fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*handler)(int);
};

TEST(WholeFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    const ScratchDir dir;
    const std::string path = dir.Path("out.csv");
    WriteWholeFile(path, "first");
    EXPECT_EQ(ReadText(path), "first");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WriteWholeFile(path, "second, longer");
    EXPECT_EQ(ReadText(path), "second, longer");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(dir), std::vector<fs::path>{path});
}

// A link stays a link: the file it names gets the new bytes.
TEST(WholeFile, FollowsASymbolicLink)
{
    const ScratchDir dir;
    WriteText(dir.Path("target"), "old");
    fs::create_symlink(dir.Path("target"), dir.Path("link"));
    WriteWholeFile(dir.Path("link"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.Path("link")));
    EXPECT_EQ(ReadText(dir.Path("target")), "new");

    // A link to no file yet, through another link, relative to its folder:
    // the file it names is created, the links stay.
    fs::create_symlink("later", dir.Path("dangling"));
    fs::create_symlink("dangling", dir.Path("to-dangling"));
    WriteWholeFile(dir.Path("to-dangling"), "created");
    EXPECT_TRUE(fs::is_symlink(dir.Path("dangling")));
    EXPECT_TRUE(fs::is_symlink(dir.Path("to-dangling")));
    EXPECT_EQ(ReadText(dir.Path("later")), "created");
}

// A killed write leaves its temporary file beside the old one; the next write
// of that file removes it, and only it: not a running process's, nor one of
// another file's name, nor a name of another form.
TEST(WholeFile, RemovesWhatAKilledWriteOfItLeft)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string running = std::to_string(getpid());

    const ScratchDir dir;
    const std::string path = dir.Path("old.npz");
    WriteText(path, "old");
    const std::vector<std::string> kept = {path + ".new-" + running + "-7", dir.Path("other.npz.new-" + gone + "-1"),
                                           path + ".new-" + gone + "-x", path + ".new-" + gone};
    for (const std::string& name : kept)
        WriteText(name, "kept");
    WriteText(path + ".new-" + gone + "-1", "left by a killed write");
    WriteText(path + ".new-" + gone + "-12", "left by a killed write");
    WriteWholeFile(path, "new");
    EXPECT_EQ(ReadText(path), "new");
    std::vector<fs::path> expected(kept.begin(), kept.end());
    expected.push_back(path);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir), expected);
}

// Each failure leaves the old file whole and no temporary file beside it.
TEST(WholeFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    struct Case {
        const char* Name;
        std::size_t Size;  // bytes written
        rlim_t Limit;      // the file size limit
        std::string Message;
    };
    const std::vector<Case> cases = {
        {"part of the bytes", 1000, 64, "only 64 of its 1000 bytes could be written: File too large"},
        {"none of them", 1000, 0, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ScratchDir dir;
        const std::string path = dir.Path("old.csv");
        WriteText(path, "old");
        std::string message;
        {
            const FileSizeLimit limit(c.Limit);
            message = WriteMessage(path, std::string(c.Size, 'x'));
        }
        EXPECT_EQ(message, c.Message);
        EXPECT_EQ(ReadText(path), "old");
        EXPECT_EQ(Entries(dir), std::vector<fs::path>{path});
    }
}

// The last step, the rename, can fail too (here the file's place was taken by
// a folder after the bytes were written): it is reported, not ignored.
TEST(WholeFile, AFailedRenameIsReportedAndLeavesNothingBehind)
{
    const ScratchDir dir;
    const std::string path = dir.Path("out.csv");
    std::string message = "(no WriteError)";
    {
        WholeFile file(path);
        file.Write("bytes");
        fs::create_directory(path);
        WriteText(path + "/inside", "");
        try {
            file.Commit();
        } catch (const WriteError& error) {
            message = error.what();
        }
    }
    EXPECT_EQ(message, "Is a directory");
    EXPECT_EQ(Entries(dir), std::vector<fs::path>{path});
}

// A device or a pipe is written where it is: replacing it by a renamed file
// would replace the device itself (as root) or fail.
TEST(WholeFile, WritesADeviceOrAPipeInPlace)
{
    EXPECT_EQ(WriteMessage("/dev/full", "bytes"), "No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    WriteWholeFile("/dev/null", "bytes");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const ScratchDir dir;
    const std::string pipe = dir.Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteWholeFile(pipe, "through the pipe");
    char buffer[64] = {};
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 16);
    close(reader);
    EXPECT_EQ(std::string(buffer), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Entries(dir), std::vector<fs::path>{pipe});

    // With no reader, a write would wait for one for ever: it is refused.
    EXPECT_EQ(WriteMessage(pipe, "bytes"), "it is a named pipe that no program reads");
}

// What a run checks before it starts: each refusal says why and creates nothing.
TEST(CheckWritable, RefusesWhatCannotBeWrittenAndCreatesNothing)
{
    const ScratchDir dir;
    const struct {
        std::string Path;
        std::string Message; // empty: accepted
    } cases[] = {
        {dir.Path("new.png"), ""},
        {"/dev/null", ""},
        {dir.Path("gone/map.png"), "No such file or directory"},
        {dir.Path(""), "it is a folder, not a file"},
        {"/proc/map.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        std::string message;
        try {
            CheckWritable(c.Path);
        } catch (const WriteError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.Message);
    }
    EXPECT_TRUE(Entries(dir).empty());
}

} // namespace
