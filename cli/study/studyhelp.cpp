/*
 * Builds the study part of --help. Fixed text covers the options, the summary's columns and the
 * exit statuses. The sweepable parameter names are wrapped into the option column, and the MaxSets
 * limit is spliced into the text. One line per summary column comes from SummaryColumns, so the
 * help follows that table.
 */
#include "study/studycommand.h"

#include "study/studyparameters.h"
#include "study/summary.h"
#include "study/sweep.h"

namespace soliton {

namespace {

// A column described as --help lists it: its name, then its meaning and unit.
std::string ColumnLine(std::string_view name, std::string_view meaning, std::string_view unit)
{
    std::string line = "  " + std::string(name);
    // Pads the name out to column 24, where meanings start; a longer name still gets one space.
    // Example: "  ended" (7 characters) grows to 24, and a 25-character line becomes 26.
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    // The unit follows in parentheses only when the column has one; a pure number shows only its
    // meaning.
    return line + std::string(meaning) + (unit.empty() ? "" : " (" + std::string(unit) + ")") + "\n";
}

// The parameters' names, comma-separated, in lines of the option column.
std::string ParameterNameLines()
{
    // The indent matches the 24-column description margin of the fixed text, and 80 is the widest
    // a line may grow.
    constexpr std::size_t Indent = 24;
    constexpr std::size_t Width = 80;
    std::string text;
    std::string line(Indent, ' ');
    const std::span<const StudyParameter> parameters = StudyParameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Each name but the last ends in a comma and the last in a semicolon, since the fixed text
        // after it carries on the sentence ("repeat --sweep for a grid").
        const std::string word = std::string(parameters[i].Name) + (i + 1 < parameters.size() ? "," : ";");
        // Breaks only when the line already holds a word, so a word too long for 80 columns is
        // still placed on a fresh line. Example: a 75-column line and the 17-character
        // "angular-velocity," give 75 + 1 + 17 > 80, so the line is flushed first.
        if (line.size() > Indent && line.size() + 1 + word.size() > Width) {
            text += line + "\n";
            line.assign(Indent, ' ');
        }
        // A space separates words, but none goes before the first word after the indent.
        line += (line.size() > Indent ? " " : "") + word;
    }
    // The last, unfinished line is always added; with no parameters it is the bare indent.
    return text + line + "\n";
}

} // namespace

std::string StudyHelpText()
{

    // MaxSets is spliced in so the help follows the limit. The "1024" of --jobs is literal text,
    // while the option parser checks its own MaxJobs, so the two must change together.
    std::string text =
        "\n"
        "Studies: each run summed up in one CSV row, many runs at once:\n"
        "  --summary             write, instead of the course, one row for the run\n"
        "  --sweep NAME=FROM:TO:COUNT\n"
        "                        COUNT evenly spaced values of the parameter NAME,\n"
        "                        both ends included\n"
        "  --sweep NAME=V1,V2,...\n"
        "                        the values given, in order. NAME is a parameter\n"
        "                        option above without its dashes:\n" +
        ParameterNameLines() +
        "                        repeat --sweep for a grid: every combination, the\n"
        "                        last sweep varying fastest, numbered from 1 (at most\n"
        "                        " + std::to_string(MaxSets) + " sets). Every set is run as --ticks,\n"
        "                        --steps or --time say, in a process of its own; one\n"
        "                        summary row, written in set order as soon as every\n"
        "                        earlier set has its row. A swept value overrides the\n"
        "                        option's; pendulums takes whole numbers only.\n"
        "                        integrator, drive and ends take lists of their\n"
        "                        names (integrator=classic,rkn4, ends=ring,free-free),\n"
        "                        not ranges\n"
        "                        A start's value is swept the same way, in place of\n"
        "                        its field in the one option of that start given:\n"
        "                        breather-frequency, breather-position and\n"
        "                        breather-speed (--breather), mode-number and\n"
        "                        mode-amplitude (--normal-mode), packet-centre,\n"
        "                        packet-width, packet-wavenumber and packet-amplitude\n"
        "                        (--wave-packet), temperature (its k_B T) and seed\n"
        "                        (--thermal), kink-position and kink-speed (--kink),\n"
        "                        antikink-position and antikink-speed (--antikink).\n"
        "                        Example: --pendulums 200 --angular-velocity 0\n"
        "                        --breather 8:4.7 --sweep breather-frequency=8:13:6\n"
        "  --jobs J              run J sets at a time, at most 1024 (default: every\n"
        "                        core this process may use)\n"
        "  --part I/K            run only the I-th of K shares of the sets: I, I+K,\n"
        "                        I+2K, ...; the K shares' outputs merged are the whole\n"
        "                        sweep's (for a job array on a cluster)\n"
        "  --resume FILE         run only the sets FILE, an earlier output of the same\n"
        "                        sweep, has no row for; merge the two outputs after\n"
        "  --merge FILE...       write the rows of the outputs FILE... under one header\n"
        "                        in set order, a set found twice once; no other option\n"
        "  --plot FILE.png       once the sweep is done, draw a column of its rows (and\n"
        "                        of --resume's) against the first swept parameter, one\n"
        "                        line per combination of the others\n"
        "  --plot-y COLUMN       the column --plot draws (default kink-speed)\n"
        "\n"
        "Summary columns: set (a sweep's only: the set's number), then the chain's\n"
        "parameters named as their options, as the shortest decimals that read back\n"
        "exactly, and max-angle-mode (1 or 0); then, with the course's number format\n"
        "(--exact applies), empty where the run did not get there:\n";
    // One line per entry of SummaryColumns, so a column added to that table shows up here without
    // editing the text.
    for (const SummaryColumn& column : SummaryColumns())
        text += ColumnLine(column.Name, column.Meaning, column.Unit);
    // The interrupted statuses 130, 143 and 129 are 128 plus SIGINT (2), SIGTERM (15) and SIGHUP
    // (1), as RunOne computes them.
    text +=
        "A run that faults stops there; its row has the figures reached so far and\n"
        "the fault in ended.\n"
        "\n"
        "Exit status of --summary: as above; 1 when the run faulted, once its row is\n"
        "written; 130, 143 or 129 when interrupted, its row written with ended saying\n"
        "so.\n"
        "Exit status of --sweep: 0 every run ended ok; 1 some run did not (its row\n"
        "says why) or a write failed; 2 a bad option, a bad --sweep value or input\n"
        "file (nothing is run); 130, 143 or 129 interrupted by SIGINT, SIGTERM or\n"
        "SIGHUP: the runs under way are ended, every finished set's row is written.\n"
        "--merge: 0\n"
        "done; 1 a failed write; 2 a file that cannot be read or merged (nothing is\n"
        "written).\n";
    return text;
}

} // namespace soliton
