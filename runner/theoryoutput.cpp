/*
 * Writes the chain's characteristic figures to out as figure,value,unit CSV, and each of their
 * warnings to warnings.
 */
#include "runner/theoryoutput.h"

#include "analysis/theory.h"

void WriteFigures(const ChainParams& params, std::FILE* out, std::FILE* warnings)
{
    const ChainFigures figures = CharacteristicFigures(params);
    std::fputs("figure,value,unit\n", out);
    for (const FigureLine& line : FigureLines(figures))
        std::fprintf(out, "%s,%.17g,%s\n", line.Name.c_str(), line.Value, line.Unit.c_str());
    for (const std::string& warning : FigureWarnings(figures))
        std::fprintf(warnings, "soliton-run: warning: %s\n", warning.c_str());
}
