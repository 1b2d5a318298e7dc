/*
 * Builds the JSON of a setup file for tests as an ordered list of key and raw-JSON value pairs.
 * Valid seeds a complete file. Set and Erase each change one member while the others keep their
 * order, and Json joins the pairs into an object. Values are pasted in unescaped, so string values
 * must carry their own quotes.
 */
#include "tests/io/setup/setupjson.h"

#include "text/parameters.h"

#include <algorithm>
#include <array>

namespace soliton {

namespace {

// The file keys in ParameterFields order, written out here rather than taken
// from the library, so that a renamed key fails the tests.
constexpr std::array<const char*, 13> TextKeys = {
    "pendulums", "arm-length", "inertia",   "prestression", "spacing",  "mass",            "cm-position",
    "scale",     "dt",         "max-angle", "inner-radius", "friction", "angular-velocity",
};

} // namespace

SetupMembers SetupMembers::Valid()
{
    SetupMembers members;
    members.Set("format", "\"soliton-setup\"").Set("version", "1");
    for (std::size_t i = 0; i < TextKeys.size(); ++i)
        members.Set(TextKeys[i], "\"" + std::string(ParameterFields[i].DefaultText) + "\"");
    members.Set("max-angle-mode", "false");
    return members;
}

SetupMembers& SetupMembers::Set(const std::string& key, const std::string& value)
{
    // An existing key is changed where it stands, so a member keeps its position and Set never
    // makes a duplicate key.
    const auto member = std::find_if(Members.begin(), Members.end(), [&](const auto& m) { return m.first == key; });
    if (member == Members.end())
        Members.emplace_back(key, value);
    else
        member->second = value;
    return *this;
}

SetupMembers& SetupMembers::Erase(const std::string& key)
{
    std::erase_if(Members, [&](const auto& m) { return m.first == key; });
    return *this;
}

std::string SetupMembers::Json() const
{
    std::string json = "{";
    for (const auto& [key, value] : Members)
        json += (json.size() > 1 ? ",\n  \"" : "\n  \"") + key + "\": " + value;
    return json + "\n}\n";
}

} // namespace soliton
