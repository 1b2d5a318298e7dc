#pragma once

#include <filesystem>
#include <string>

namespace soliton {

// A fresh folder for one test's files, removed with everything in it when the
// test ends.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The path of name inside the folder.
    std::string Path(const std::string& name) const;

private:
    std::filesystem::path Dir;
};

// Writes text to the file at path, replacing it.
void WriteText(const std::string& path, const std::string& text);

// The whole text of the file at path.
std::string ReadText(const std::string& path);

} // namespace soliton
