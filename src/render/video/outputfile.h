#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace soliton {

// A file written from start to end and then put in place whole, as every save
// of the program is: the bytes go to a new file beside the target (in the
// same folder, so that putting it in place is a rename), every write is
// checked, and Commit flushes it to the disk and renames it over the target.
// Until then, and whenever a write fails, the old file stays as it was; an
// output file destroyed without Commit removes what it wrote.
//
// A target that exists and is not a regular file (a device, a pipe) is
// written in place and cannot seek, since renaming over it would replace the
// device itself.
//
// Every failure throws std::runtime_error "Cannot write '<path>': <reason>",
// the reason being the system's (as "No space left on device").
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The target's path.
    const std::string& Path() const;

    // Whether Seek can move within the file: false for a target written in place.
    bool Seekable() const;

    // Writes all size bytes at the current position.
    void Write(const std::uint8_t* data, std::size_t size);

    // Moves the position as lseek does (SEEK_SET, SEEK_CUR, SEEK_END); the new
    // position from the start.
    std::int64_t Seek(std::int64_t offset, int whence);

    // The file's size so far.
    std::int64_t Size() const;

    // Flushes the file to the disk, closes it and puts it in place of the
    // target. Once only.
    void Commit();

private:
    [[noreturn]] void Fail(int error) const;

    std::string path;
    std::string temporary; // empty for a target written in place
    int descriptor = -1;
};

} // namespace soliton
