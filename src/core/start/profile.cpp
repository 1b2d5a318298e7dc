/*
 * Reads a profile of angles and angular velocities. ReadLimited uses stat on the path, refuses
 * anything that is not a regular file or is over MaxProfileFileSize, and reads at most one byte
 * past the limit. ParseProfile splits the text into lines, and each line at its comma into two
 * numbers. ReadProfileFile puts the path in front of any ProfileError raised by either.
 */
#include "start/profile.h"

#include "text/numbertext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace soliton {

namespace {

constexpr std::string_view Header = "angle,angular_velocity";

std::string LineError(std::size_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

long double Number(std::string_view field, std::size_t line, const char* what)
{
    try {
        return TextToExtended(field, '.');
    } catch (const ConversionError& e) {
        // A conversion error becomes a ProfileError naming the line and the field, followed by the
        // converter's own text.
        throw ProfileError(LineError(line, std::string("the ") + what + " " + e.what()));
    }
}

struct FileCloser {
    // unique_ptr calls this only for a file that was opened, so fclose never sees null.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ReadLimited(const std::string& path)
{
    struct stat status {};
    // errno from stat separates a missing file from one that cannot be reached.
    if (stat(path.c_str(), &status) != 0)
        throw ProfileError(errno == ENOENT ? std::string("there is no such file")
                                           : std::string("it cannot be reached (") + std::strerror(errno) + ")");
    if (S_ISDIR(status.st_mode))
        throw ProfileError("it is a folder, not a file");
    if (!S_ISREG(status.st_mode))
        throw ProfileError("it is not a regular file");
    const auto tooLarge = [] {
        return ProfileError("it is larger than the " + std::to_string(MaxProfileFileSize) +
                            " bytes a profile may have");
    };
    // The size from stat refuses a large file before reading it; the check after the read catches
    // a file that grew in between.
    if (static_cast<std::size_t>(status.st_size) > MaxProfileFileSize)
        throw tooLarge();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw ProfileError(std::string("it cannot be opened (") + std::strerror(errno) + ")");
    // At most one byte past the limit is read, should the file grow.
    std::string bytes(MaxProfileFileSize + 1, '\0');
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    // A short read at end of file is normal; only the stream's error flag counts as failure.
    if (std::ferror(file.get()))
        throw ProfileError(std::string("it cannot be read (") + std::strerror(errno) + ")");
    if (read > MaxProfileFileSize)
        throw tooLarge();
    bytes.resize(read);
    return bytes;
}

} // namespace

Profile ParseProfile(std::string_view text)
{
    Profile profile;
    std::size_t line = 0;
    while (!text.empty()) {
        ++line;
        const std::size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        // Without a further line break, the rest of the text is the last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (row.ends_with('\r'))
            row.remove_suffix(1);
        // The header is skipped only as the exact first line, after any CR has been removed.
        if (line == 1 && row == Header)
            continue;
        if (row.empty())
            throw ProfileError(LineError(line, "the line is empty; each line holds an angle and an angular velocity"));
        // The row splits at its first comma; any further comma in the second field is refused.
        const std::size_t comma = row.find(',');
        if (comma == std::string_view::npos)
            throw ProfileError(LineError(line, "write the angle and the angular velocity separated by a comma, not " +
                                                   Quoted(row)));
        const std::string_view second = row.substr(comma + 1);
        if (second.find(',') != std::string_view::npos)
            throw ProfileError(LineError(line, "there are more than two fields in " + Quoted(row)));
        profile.Angles.push_back(Number(row.substr(0, comma), line, "angle"));
        profile.Velocities.push_back(Number(second, line, "angular velocity"));
    }
    // An empty text, or one holding only the header, has no pendulum and is refused.
    if (profile.Angles.empty())
        throw ProfileError("it holds no pendulum: write one line of angle,angular_velocity for each");
    return profile;
}

Profile ReadProfileFile(const std::string& path)
{
    try {
        Profile profile = ParseProfile(ReadLimited(path));
        // File is set only once parsing has succeeded.
        profile.File = path;
        return profile;
    } catch (const ProfileError& e) {
        throw ProfileError("Cannot read the profile " + Quoted(path) + ": " + e.what());
    }
}

} // namespace soliton
