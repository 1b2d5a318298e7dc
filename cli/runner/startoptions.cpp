/*
 * Handles the starting-state options: it recognises them by name, parses their text through
 * ParseStart, and, once the chain is known, checks them and orders them as they are laid on the
 * row. Errors from the parser and from the checks are rethrown as OptionError carrying the
 * option's name. CheckStartOptions needs the chain's params and ends, and it reorders starts in
 * place, so it has to run before the starts are put on the row.
 */
#include "runner/startoptions.h"

#include "runner/optionerror.h"
#include "text/numbertext.h"

#include <algorithm>
#include <stdexcept>

namespace soliton {

bool IsStartOption(std::string_view name)
{
    // Compares the full option name, leading dashes included, against the five starting options.
    return name == "--breather" || name == "--normal-mode" || name == "--wave-packet" || name == "--thermal" ||
           name == "--profile";
}

StartState ParseStartOption(std::string_view name, std::string_view text)
{
    try {
        // substr(2) drops the leading "--", so ParseStart gets "breather" for --breather; name
        // must therefore carry those two characters.
        return ParseStart(name.substr(2), text);
    } catch (const ProfileError& e) {
        throw OptionError(std::string(name) + ": " + e.what());
    } catch (const std::invalid_argument& e) {
        throw OptionError(std::string(name) + ": " + e.what() + ", not " + Quoted(text));
    }
}

void CheckStartOptions(std::vector<StartState>& starts, const ChainParams& params, const Ends& ends)
{
    // Counts the starts that replace the whole row; a second one would wipe out the first, so more
    // than one is refused.
    const auto profiles = std::count_if(starts.begin(), starts.end(),
                                        [](const StartState& start) { return CombineOf(start) == StartCombine::Replaces; });
    if (profiles > 1)
        throw OptionError("--profile can be given only once: it replaces the whole row");
    // stable_partition moves the single replacing start to the front and keeps the rest in the
    // order given: [wave-packet, profile, thermal] becomes [profile, wave-packet, thermal].
    std::stable_partition(starts.begin(), starts.end(),
                          [](const StartState& start) { return CombineOf(start) == StartCombine::Replaces; });
    // Each start is checked against params and the row's ends, in the new order; the first failure
    // stops the loop.
    for (const StartState& start : starts) {
        try {
            CheckStart(params, EndsOfRow(ends), start);
        } catch (const std::invalid_argument& e) {
            // The option is named again from StartName of the failing start with "--" put back,
            // since the typed name is not kept.
            throw OptionError("--" + std::string(StartName(start)) + ": " + e.what());
        }
    }
}

// Holds the --help section on starting states, in the same layout as PlayHelpText, with each
// option's units, limits and an example.
std::string StartHelpText()
{
    return "Starting states, put on the row after each reset, before the kinks (the\n"
           "profile first, the others added in the order given; each repeatable but\n"
           "--profile). The first pendulum takes its share; its drive, if on, goes on,\n"
           "so give --angular-velocity 0 (and --drive exact to hold it still):\n"
           "  --breather W:X0[:V]   add the sine-Gordon breather of frequency W rad/s\n"
           "                        (0 < W < omega0 of --theory) centred X0 m along the\n"
           "                        row, at its largest angle 4 atan(sqrt(1 - W^2/\n"
           "                        omega0^2) omega0 / W) with every velocity zero; with\n"
           "                        V m/s (|V| < c0) its Lorentz boost, the largest\n"
           "                        angle of its own cycle at X0.\n"
           "                        Example: --pendulums 200 --angular-velocity 0\n"
           "                        --breather 10.9:4.7 (0.8 omega0, mid-row)\n"
           "  --normal-mode M:AMP   add mode M of the small waves, AMP rad at its\n"
           "                        largest, every velocity zero; the first pendulum,\n"
           "                        driven at 0 rad/s, is a fixed end, the last free:\n"
           "                        phi_j = AMP sin(pi (M - 1/2) j / (N - 1/2)), M from\n"
           "                        1 to N - 1, omega^2 = omega0^2 + 4 k L^2 / I\n"
           "                        sin^2(pi (M - 1/2) / (2 N - 1)); needs\n"
           "                        --angular-velocity 0.\n"
           "                        Example: --angular-velocity 0 --drive exact\n"
           "                        --normal-mode 3:0.05\n"
           "  --wave-packet X0:W:K:AMP\n"
           "                        add AMP exp(-(x - X0)^2 / (2 W^2)) cos(K (x - X0)),\n"
           "                        X0 and W in m, K in rad/m (|K| <= pi / spacing),\n"
           "                        AMP rad, travelling with the row's dispersion: down\n"
           "                        the row for K > 0, up it for K < 0.\n"
           "                        Example: --pendulums 200 --wave-packet 3:0.3:20:0.05\n"
           "  --thermal KT:SEED     add to every angular velocity a draw from a Gaussian\n"
           "                        of variance KT / I (KT = k_B T in J, SEED a whole\n"
           "                        number from 0 to 2^64 - 1): the same row for a seed\n"
           "                        whatever the engine or threads; the angles as they\n"
           "                        stand. Example: --pendulums 10000\n"
           "                        --angular-velocity 0 --thermal 0.001:42\n"
           "  --profile FILE        replace the row by the one in FILE, a CSV of one\n"
           "                        line angle,angular_velocity (rad, rad/s) for each\n"
           "                        pendulum from the first, an optional header line\n"
           "                        angle,angular_velocity first; at most 64 MiB.\n"
           "                        Example: --profile row.csv\n";
}

} // namespace soliton
