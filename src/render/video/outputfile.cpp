/*
 * Writes a file that replaces its target only once complete: the constructor either opens a
 * non-regular target in place or makes a hidden temporary beside it, Write and Seek go to that
 * descriptor, and Commit syncs, closes and renames the temporary over the target. While the
 * temporary's path is non-empty the file can seek and the destructor unlinks it.
 */
#include "video/outputfile.h"

#include "text/numbertext.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace soliton {

OutputFile::OutputFile(std::string target) : path(std::move(target))
{
    struct stat existing {};
    // A missing path or a regular file takes the temporary route below.
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode))
            Fail(EISDIR);
        descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
            Fail(errno);
        return;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "out/a.webm" the pattern is "out/.a.webm.XXXXXX", and mkostemp replaces the X's with a
    // unique suffix.
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor < 0)
        Fail(errno);
    temporary = buffer.data();
    // A new file is made with 0600; a saved recording is as readable as any
    // file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
    if (!temporary.empty())
        ::unlink(temporary.c_str());
}

const std::string& OutputFile::Path() const
{
    return path;
}

bool OutputFile::Seekable() const
{
    return !temporary.empty();
}

void OutputFile::Fail(int error) const
{
    throw std::runtime_error("Cannot write " + Quoted(path) + ": " + std::strerror(error));
}

void OutputFile::Write(const std::uint8_t* data, std::size_t size)
{
    if (descriptor < 0)
        throw std::logic_error("OutputFile::Write after Commit");
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        // A zero-byte write counts as a full disk, so the loop cannot spin without making
        // progress.
        if (written == 0)
            Fail(ENOSPC);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::int64_t OutputFile::Seek(std::int64_t offset, int whence)
{
    if (!Seekable())
        Fail(ESPIPE);
    const off_t position = ::lseek(descriptor, offset, whence);
    if (position < 0)
        Fail(errno);
    return position;
}

std::int64_t OutputFile::Size() const
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        Fail(errno);
    return status.st_size;
}

void OutputFile::Commit()
{
    if (descriptor < 0)
        throw std::logic_error("OutputFile::Commit twice");
    if (Seekable() && ::fsync(descriptor) != 0)
        Fail(errno);
    const int closing = ::close(descriptor);
    // Marked closed before the result is checked, so the destructor never closes it a second time.
    descriptor = -1;
    if (closing != 0)
        Fail(errno);
    if (temporary.empty())
        return;
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        Fail(errno);
    // Cleared only after the rename succeeds: a failed rename leaves the temporary for the
    // destructor to remove.
    temporary.clear();
}

} // namespace soliton
