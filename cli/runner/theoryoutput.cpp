/*
 * Prints the --theory table to out, the continuum's figures before the row's own kink, and
 * collects every warning so that all of them go to warnings only once the table is done.
 */
#include "runner/theoryoutput.h"

#include "analysis/discretekink.h"
#include "analysis/theory.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace soliton {

void WriteFigures(const ChainParams& params, std::FILE* out, std::FILE* warnings)
{
    // Computed before anything is written, so an exception here leaves both streams untouched.
    const ChainFigures figures = CharacteristicFigures(params);
    std::vector<std::string> said = FigureWarnings(figures);
    std::vector<FigureLine> discrete;
    try {
        const DiscreteKinkFigures kink = DiscreteKinkOf(params);
        discrete = DiscreteKinkLines(kink, figures);
        for (const std::string& warning : DiscreteKinkWarnings(kink))
            said.push_back(warning);
    } catch (const std::runtime_error& e) {
        // The continuum's figures stand without the row's own kink: its lines
        // are kept, with no value, and the reason is given.
        discrete = DiscreteKinkLines(DiscreteKinkFigures{}, figures);
        // A quiet NaN, which %.17g prints as nan.
        for (FigureLine& line : discrete)
            line.Value = std::nan("");
        said.push_back(std::string(e.what()) + ".");
    }
    std::fputs("figure,value,unit\n", out);
    for (const FigureLine& line : FigureLines(figures))
        std::fprintf(out, "%s,%.17g,%s\n", line.Name.c_str(), line.Value, line.Unit.c_str());
    for (const FigureLine& line : discrete)
        std::fprintf(out, "%s,%.17g,%s\n", line.Name.c_str(), line.Value, line.Unit.c_str());
    // Warnings come last, so out holds nothing but the table's CSV lines.
    for (const std::string& warning : said)
        std::fprintf(warnings, "soliton-run: warning: %s\n", warning.c_str());
}

} // namespace soliton
