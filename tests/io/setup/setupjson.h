#pragma once

#include <string>
#include <utility>
#include <vector>

namespace soliton {

// The members of a setup file's JSON object, each value written as raw JSON,
// so that a test can take a valid file and spoil exactly one thing in it.
class SetupMembers {
public:
    // The members of a valid version 1 file holding the window's starting texts.
    static SetupMembers Valid();

    // Sets the member key to the raw JSON value, adding it when absent.
    SetupMembers& Set(const std::string& key, const std::string& value);
    // Removes the member key.
    SetupMembers& Erase(const std::string& key);

    // The JSON object, one member a line.
    std::string Json() const;

private:
    std::vector<std::pair<std::string, std::string>> Members;
};

} // namespace soliton
