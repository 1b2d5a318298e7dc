/*
 * Writes a run's samples to a C stdio stream as CSV. The constructor fixes the number format and
 * which column groups appear. WriteHeader must come first, because it lists the columns in the
 * order WriteRow fills them: run, tick or step, time, driving, front and four energies, then the
 * kink columns and the phi and omega series when enabled. Write failures are found with ferror
 * after each row and on Flush, and errno supplies the reason.
 */
#include "files/csvwriter.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace soliton {

namespace {

// errno tells the cause of the failed write, as the stream keeps no record of it.
OutputError WriteFailed()
{
    return OutputError(std::string("Cannot write the output: ") + std::strerror(errno));
}

} // namespace

CsvWriter::CsvWriter(std::FILE* out, Advance mode, bool exact, bool state, std::int32_t pendulums, bool kinks)
    : out(out), mode(mode), numberFormat(exact ? ",%La" : ",%.21Lg"), state(state), pendulums(pendulums), kinks(kinks)
{
}

void CsvWriter::Series(const char* name)
{
    // Names the columns name_0 to name_(n-1): with pendulums 3 and "phi" it writes
    // ",phi_0,phi_1,phi_2", and nothing when pendulums is 0 or less.
    for (std::int32_t i = 0; i < pendulums; ++i)
        std::fprintf(out, ",%s_%d", name, i);
}

void CsvWriter::WriteHeader()
{
    std::fputs(mode != Advance::Steps ? "run,tick" : "run,step", out);
    std::fputs(",time,driving,front,kinetic,potential,spring,total", out);
    if (kinks)
        std::fputs(",kink_position,kink_speed,charge", out);
    if (state) {
        Series("phi");
        Series("omega");
    }
    std::fputc('\n', out);
}

void CsvWriter::Number(long double value)
{
    std::fprintf(out, numberFormat, value);
}

void CsvWriter::Optional(std::optional<double> value)
{
    // An absent value writes only the comma, so the field is empty but later columns keep their
    // places.
    if (value)
        Number(*value);
    else
        std::fputc(',', out);
}

void CsvWriter::WriteRow(const Sample& sample, std::span<const long double> phi, std::span<const long double> omega)
{
    std::fprintf(out, "%d,%d", sample.Run, sample.Count);
    Number(sample.Time);
    std::fprintf(out, ",%d,%d", sample.Driving ? 1 : 0, sample.Front);
    Number(sample.Kinetic);
    Number(sample.Potential);
    Number(sample.Spring);
    Number(sample.Total);
    if (kinks) {
        Optional(sample.KinkPosition);
        Optional(sample.KinkSpeed);
        std::fprintf(out, ",%d", sample.Charge);
    }
    if (state) {
        // The header has pendulums columns per series, so phi and omega must each hold pendulums
        // values for the columns to line up.
        for (const long double value : phi)
            Number(value);
        for (const long double value : omega)
            Number(value);
    }
    std::fputc('\n', out);
    // The stream's error indicator stays set, so this one check catches a failure in any write of
    // the row.
    if (std::ferror(out))
        throw WriteFailed();
}

void CsvWriter::Flush()
{
    if (std::fflush(out) != 0 || std::ferror(out))
        throw WriteFailed();
}

} // namespace soliton
