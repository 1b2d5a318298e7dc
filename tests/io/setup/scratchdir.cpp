/*
 * Gives each test its own folder, made by mkdtemp under the system temporary directory and removed
 * with all its contents when the ScratchDir is destroyed. It also has two helpers that write and
 * read a whole file in binary mode and throw std::runtime_error when they fail.
 */
#include "tests/io/setup/scratchdir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace soliton {

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "soliton-setup-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("Cannot make a scratch folder from " + pattern);
    Dir = name.data();
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The owner's rights on the folder are added back so that remove_all can list and unlink its
    // entries. Errors are collected rather than thrown because a destructor must not throw.
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(Dir, ignored);
}

std::string ScratchDir::Path(const std::string& name) const
{
    return (Dir / name).string();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // A stream that failed to open also fails on the write, so this one check covers a bad path
    // and a failed write.
    if (!file.flush())
        throw std::runtime_error("Cannot write the test file " + path);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot read the test file " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace soliton
