// The starting states, kinks and drives again put on a chain.

#include "python/bindings.h"

#include "runner/playoptions.h"
#include "runner/startoptions.h"

namespace soliton {

// Binds to the Python Chain class the calls that change the row after it is built: starting
// states, kinks and a drive again. Each call first takes a PyChain::Change, so it is refused with
// a busy error while a run of the same chain is under way. It then turns its Python arguments into
// the option value that soliton-run parses, through ParseStartOption or ParseKinkOption, and hands
// the parsed result to the script chain. Because of this, the Python calls accept and refuse what
// the matching command-line options accept and refuse.
void init_starts(py::class_<PyChain>& chainClass)
{
    chainClass
        .def(
            "breather",
            [](PyChain& chain, py::object frequency, py::object x0, py::object v) {
                // The guard must come first and last until the call returns. Its constructor
                // throws if a run holds the chain, and its destructor clears the busy flag again,
                // also when parsing or PutStart throws.
                const PyChain::Change change(chain);
                // The values are paired with their names for StartValues. v defaults to 0, so
                // breather(w, x0) is the --breather option for a breather at rest.
                chain.chain->PutStart(
                    ParseStartOption("--breather", StartValues({{"frequency", frequency}, {"x0", x0}, {"v", v}})));
            },
            py::arg("frequency"), py::arg("x0"), py::arg("v") = 0,
            "Adds to the row the sine-Gordon breather of frequency rad/s (0 < frequency < omega0) centred x0 m "
            "along the row, moving at v m/s, as soliton-run's --breather W:X0:V.")
        .def(
            "normal_mode",
            [](PyChain& chain, py::object m, py::object amplitude) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(
                    ParseStartOption("--normal-mode", StartValues({{"m", m}, {"amplitude", amplitude}})));
            },
            py::arg("m"), py::arg("amplitude"),
            "Adds to the row normal mode m of its small waves, for the row's ends, its largest angle amplitude "
            "rad, as soliton-run's --normal-mode M:AMP.")
        .def(
            "wave_packet",
            [](PyChain& chain, py::object x0, py::object width, py::object k, py::object amplitude) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(ParseStartOption(
                    "--wave-packet",
                    StartValues({{"x0", x0}, {"width", width}, {"k", k}, {"amplitude", amplitude}})));
            },
            py::arg("x0"), py::arg("width"), py::arg("k"), py::arg("amplitude"),
            "Adds to the row a packet of small waves centred x0 m along the row, of Gaussian width m, "
            "wavenumber k rad/m and amplitude rad, as soliton-run's --wave-packet X0:WIDTH:K:AMP.")
        .def(
            "thermal",
            [](PyChain& chain, py::object kT, py::object seed) {
                const PyChain::Change change(chain);
                chain.chain->PutStart(ParseStartOption("--thermal", StartValues({{"kT", kT}, {"seed", seed}})));
            },
            py::arg("kT"), py::arg("seed"),
            "Adds to every angular velocity a draw of the thermal row at k_B T = kT J from seed, as "
            "soliton-run's --thermal KT:SEED.")
        .def(
            "profile",
            [](PyChain& chain, py::object path) {
                const PyChain::Change change(chain);
                // The profile is the one start given by a single path through PathText rather than
                // named values. Per its docstring it replaces the row instead of adding to it.
                chain.chain->PutStart(ParseStartOption("--profile", PathText(path)));
            },
            py::arg("path"),
            "Replaces the whole row with the profile in the CSV file at path (angle,angular_velocity per line), "
            "as soliton-run's --profile FILE.")
        .def(
            "place_kink",
            [](PyChain& chain, py::object x0, py::object v) {
                const PyChain::Change change(chain);
                // The option value is built here as X0:V, the colon-separated form --kink reads,
                // with each value rendered by ValueText under its keyword name.
                chain.chain->PlaceKink(ParseKinkOption("--kink", ValueText("x0", x0) + ":" + ValueText("v", v)));
            },
            py::arg("x0"), py::arg("v"),
            "Adds to the row the moving kink of the continuum theory centred x0 m along the row, moving at v m/s, "
            "as soliton-run's --kink X0:V.")
        .def(
            "place_antikink",
            [](PyChain& chain, py::object x0, py::object v) {
                const PyChain::Change change(chain);
                // This differs from place_kink only in the option name, which gives the opposite
                // twist.
                chain.chain->PlaceKink(
                    ParseKinkOption("--antikink", ValueText("x0", x0) + ":" + ValueText("v", v)));
            },
            py::arg("x0"), py::arg("v"), "The same with the opposite twist, as --antikink X0:V.")
        .def(
            "drive_again",
            [](PyChain& chain) {
                const PyChain::Change change(chain);
                // No option is parsed here: the engine drives again from the row as it stands.
                chain.chain->DriveAgain();
            },
            "Drives the first pendulum again once round from where it stands, as --drive-again-at does "
            "(full-turn mode only).");
}

} // namespace soliton
