#include "files/wholefile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

// The name a path's symbolic links lead to, however many: the path itself
// when it is no link; for a link whose target does not exist (yet), the name
// the file is to take.
std::string FinalName(const std::string& path)
{
    std::string name = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return name;
        if (links == 40)
            throw SystemError(ELOOP);
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t length = readlink(name.c_str(), target.data(), target.size());
        if (length < 0)
            throw SystemError(errno);
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = name.rfind('/');
        name = target.starts_with('/') || slash == std::string::npos ? target : name.substr(0, slash + 1) + target;
    }
}

// Removes what writes of target by processes that are gone left beside it:
// the temporary files target.new-PID-N of a write killed before its rename.
// A process that still runs may be writing its own; those are left.
void RemoveLeftovers(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".new-";
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        const auto digits = [](std::string_view text) {
            return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
            continue;
        const long long pid = std::stoll(std::string(rest.substr(0, dash)));
        if (pid <= 0 || pid > INT_MAX || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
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
        // A new file, or a link to one: the link is written through, as one
        // to a file that exists is.
        target = FinalName(path);
        descriptor = CreateBeside(target, temporary);
        return;
    }
    if (S_ISDIR(status.st_mode))
        throw WriteError("it is a folder, not a file");
    if (!S_ISREG(status.st_mode)) {
        // Not blocking: a named pipe that no program reads is refused at
        // once rather than waited on.
        descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0 && errno == ENXIO && S_ISFIFO(status.st_mode))
            throw WriteError("it is a named pipe that no program reads");
        if (descriptor < 0)
            throw SystemError(errno);
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            Close();
            throw SystemError(error);
        }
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
    RemoveLeftovers(target);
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
