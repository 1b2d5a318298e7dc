#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace soliton {

// A file could not be written; what() is the system's reason, without the
// file's name, for the caller to say which file it was.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file written whole or not at all. A regular file (or a new one) is written
// to a temporary file beside it, which takes its place on Commit once every
// byte is on the disk; until then, and whenever a step fails, the old file
// stays as it was. A path that exists and is not a regular file (a device, a
// pipe, a terminal) is written in place: replacing it would replace the device;
// a named pipe that no program reads is refused rather than waited on.
// A symbolic link is followed, so the file it names is the one replaced or,
// for a link to no file yet, created. Once a file is in place, the temporary
// files a killed write of it left beside it (its name, ".new-", a process id
// no longer running and a number) are removed.
class WholeFile {
public:
    // Creates the temporary file, or opens the path in place; throws WriteError.
    explicit WholeFile(const std::string& path);
    // Removes the temporary file unless Commit succeeded.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Writes every byte or throws WriteError (a full disk, a file size limit).
    void Write(std::string_view bytes);

    // Puts the file in place: flushed to the disk, closed and renamed over the
    // old one, each step checked; throws WriteError.
    void Commit();

private:
    void Close();

    std::string target;    // the file replaced, a link's target resolved
    std::string temporary; // beside target; empty when written in place
    int descriptor = -1;
    long long written = 0; // bytes written so far
    bool committed = false;
};

// Writes bytes as the whole file at path through WholeFile; throws WriteError.
void WriteWholeFile(const std::string& path, std::string_view bytes);

// Throws WriteError when path could not be written: its folder is missing or
// not writable, or it is a folder or a file that cannot be written. Nothing
// is created or changed. For a check before a long run whose file comes last.
void CheckWritable(const std::string& path);

} // namespace soliton
