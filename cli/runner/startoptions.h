#pragma once

#include "model/chain.h"
#include "start/startstate.h"

#include <string>
#include <string_view>
#include <vector>

namespace soliton {

// Whether name is the option of a start: --breather, --normal-mode,
// --wave-packet, --thermal or --profile.
bool IsStartOption(std::string_view name);

// The start of option name with value text (the profile read from its file).
// Throws OptionError naming the option and saying what is wrong.
StartState ParseStartOption(std::string_view name, std::string_view text);

// Checks the starts against the chain they will run on, once it is known,
// and puts a profile (which replaces the row) first. Throws OptionError
// naming the option: a value CheckStart refuses, or a second --profile.
void CheckStartOptions(std::vector<StartState>& starts, const ChainParams& params, const Ends& ends);

// The part of --help that describes these options.
std::string StartHelpText();

} // namespace soliton
