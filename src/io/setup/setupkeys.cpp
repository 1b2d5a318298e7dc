/*
 * Maps a parameter field or speed index to its setup-file text; at() throws std::out_of_range for
 * an index past the end.
 */
#include "setup/setupkeys.h"

#include "text/parameters.h"
#include "play/speed.h"

namespace soliton {

std::string_view FieldKey(std::size_t field)
{
    return ParameterFields.at(field).Key;
}

std::string_view SpeedText(std::size_t index)
{
    const std::string_view name = AnimationSpeeds.at(index).Name;
    // Cuts the name at its first blank, or keeps all of it when find gives npos.
    return name.substr(0, name.find(' '));
}

} // namespace soliton
