#include "files/wholefile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soliton {

namespace {

WriteError SystemError(int error)
{
    return WriteError(std::strerror(error));
}

// The path of a file that exists, a symbolic link resolved; the path itself
// when it cannot be resolved.
std::string Resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

// A new file beside target, open for writing, that no other writer shares.
int CreateBeside(const std::string& target, std::string& name)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0;; ++attempt) {
        name = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            name.clear();
            throw SystemError(error);
        }
    }
}

} // namespace

WholeFile::WholeFile(const std::string& path) : target(path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw SystemError(errno);
        descriptor = CreateBeside(target, temporary);
        return;
    }
    if (S_ISDIR(status.st_mode))
        throw WriteError("it is a folder, not a file");
    if (!S_ISREG(status.st_mode)) {
        descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor < 0)
            throw SystemError(errno);
        return;
    }
    target = Resolved(path);
    descriptor = CreateBeside(target, temporary);
    // The new file keeps the old one's permissions, as the old file would have.
    if (fchmod(descriptor, status.st_mode & 07777) != 0)
        throw SystemError(errno);
}

WholeFile::~WholeFile()
{
    if (descriptor >= 0)
        close(descriptor);
    if (!committed && !temporary.empty())
        unlink(temporary.c_str());
}

void WholeFile::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const std::string reason = count < 0 ? std::strerror(errno) : "the system took no more bytes";
            if (written + static_cast<long long>(done) == 0)
                throw WriteError(reason);
            throw WriteError("only " + std::to_string(written + static_cast<long long>(done)) + " of its " +
                             std::to_string(written + static_cast<long long>(bytes.size())) +
                             " bytes could be written: " + reason);
        }
        done += static_cast<std::size_t>(count);
    }
    written += static_cast<long long>(done);
}

void WholeFile::Close()
{
    const int closing = descriptor;
    descriptor = -1;
    if (close(closing) != 0)
        throw SystemError(errno);
}

void WholeFile::Commit()
{
    if (temporary.empty()) {
        // A device or a pipe: nothing to sync or rename, but the close may fail.
        Close();
        committed = true;
        return;
    }
    if (fsync(descriptor) != 0)
        throw SystemError(errno);
    Close();
    if (rename(temporary.c_str(), target.c_str()) != 0)
        throw SystemError(errno);
    committed = true;
}

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    WholeFile file(path);
    file.Write(bytes);
    file.Commit();
}

void CheckWritable(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        if (access(path.c_str(), W_OK) != 0)
            throw SystemError(errno);
        return;
    }
    // A regular file, or none: the temporary file beside it shows that the
    // folder takes a new file; it is removed again at once.
    const WholeFile probe(path);
}

} // namespace soliton
