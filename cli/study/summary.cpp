/*
 * Turns a Summary into one CSV row and names its columns. The row holds the study parameters'
 * columns, then max-angle-mode, then the fixed columns of Columns. SummaryValues lays out every
 * field as a variant in header order. SummaryRow writes the parameters through ParameterFields and
 * the rest from those values. So Columns, SummaryHeader and SummaryValues must name the same
 * columns in the same order.
 */
#include "study/summary.h"

#include "study/studyparameters.h"

#include <array>
#include <cstdio>

namespace soliton {

namespace {

// The order here is the column order of every row; SummaryValues emits its fields in this same
// order, and the reading of an output finds ended by its name, so a column added here needs its
// value added there at the same place.
constexpr std::array<SummaryColumn, 17> Columns = {{
    {"drive-end", "s", "simulated time the drive of the first pendulum ended"},
    {"release-energy", "J", "total energy just after the drive ended"},
    {"kink-speed", "m/s", "speed of the leading kink, fitted over 0.5 s (at most 4096 samples)"},
    {"speed-over-c0", "", "kink-speed as a fraction of the wave speed c0"},
    {"far-end-time", "s", "simulated time the leading kink first reached the far end"},
    {"final-energy", "J", "total energy at the last tick or step computed"},
    {"net-charge", "", "kinks less antikinks in the row at the end"},
    {"end-time", "s", "simulated time the run stopped at"},
    {"ended", "", "ok, or what stopped the run"},
    {"warning", "", "empty, or why the figures may not be trusted"},
    {"integrator", "", "classic, rkn4 or symplectic: how a step advanced the row"},
    {"drive", "", "held or exact: how the first pendulum was driven"},
    {"ends", "", "driven-free, ..., or ring: what held the ends of the row"},
    {"start", "", "what the row started from beyond rest: each start and kink as its option and value, e.g. breather=10.9:4.7:0;kink=1:0.5, separated by ';'; empty for none"},
    {"kink-position", "m",
     "position of the leading kink or antikink (the crossing furthest down the row) at the last sample; on a ring "
     "taken modulo the ring, in [0, N*a); empty with none"},
    {"stop-time", "s",
     "simulated time the leading kink stopped: the first sample from which its fitted speed stayed below 1 % of c0 "
     "in magnitude for 0.5 s (the fit spans 0.5 s, so it is late by up to about 0.25 s); empty if it never did. "
     "The time it first reached an end is far-end-time"},
    {"leg-speed", "m/s",
     "mean speed of the leading kink between reflections: over its longest leg (the longest stretch of samples "
     "over which the tracker followed one kink; a reflection, which turns a kink into an antikink, begins a new "
     "leg), the distance moved divided by the time; negative for a kink running back up the row; empty with no kink"},
}};

// An empty optional gives an empty field; exact writes a C hexadecimal float (%La) that holds
// every bit of the value, otherwise 21 significant digits.
std::string Number(const std::optional<long double>& value, bool exact)
{
    if (!value)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, exact ? "%La" : "%.21Lg", *value);
    return text;
}

} // namespace

std::span<const SummaryColumn> SummaryColumns()
{
    return Columns;
}

std::string SummaryHeader()
{
    std::string header;
    // Each parameter's name ends with a comma, so max-angle-mode follows without one, and each
    // figure column then brings its own leading comma.
    for (const StudyParameter& parameter : StudyParameters())
        header += std::string(parameter.Name) + ",";
    header += "max-angle-mode";
    for (const SummaryColumn& column : Columns)
        header += "," + std::string(column.Name);
    return header;
}

std::string ParameterFields(const ChainParams& params)
{
    std::string fields;
    for (const StudyParameter& parameter : StudyParameters())
        fields += ShortestText(ParameterValue(parameter, params)) + ",";
    // Written as 1 or 0 with no trailing comma; SummaryRow adds a comma before each field that
    // follows.
    fields += params.UseMaxAngle ? "1" : "0";
    return fields;
}

std::vector<SummaryValue> SummaryValues(const Summary& summary)
{
    std::vector<SummaryValue> values;
    for (const StudyParameter& parameter : StudyParameters())
        values.emplace_back(ParameterValue(parameter, summary.Params));
    // max-angle-mode is held as a count, not a figure, in the slot right after the parameters.
    values.emplace_back(std::int32_t{summary.Params.UseMaxAngle ? 1 : 0});
    // An absent figure becomes monostate, which SummaryRow writes as an empty field.
    const auto figure = [&values](const std::optional<long double>& value) {
        if (value)
            values.emplace_back(*value);
        else
            values.emplace_back();
    };
    for (const std::optional<long double>& value :
         {summary.DriveEnd, summary.ReleaseEnergy, summary.KinkSpeed, summary.SpeedOverC0, summary.FarEndTime,
          summary.FinalEnergy})
        figure(value);
    // NetCharge is an int32 count rather than a long double, so it is placed by hand between
    // final-energy and end-time.
    if (summary.NetCharge)
        values.emplace_back(*summary.NetCharge);
    else
        values.emplace_back();
    figure(summary.EndTime);
    values.emplace_back(summary.Ended);
    values.emplace_back(summary.Warning);
    // The scheme and ends are held as their names, so they are written as CSV text.
    values.emplace_back(std::string(IntegratorName(summary.Method.Method)));
    values.emplace_back(std::string(DriveName(summary.Method.DriveMode)));
    values.emplace_back(EndsName(summary.Ends));
    values.emplace_back(summary.Start);
    for (const std::optional<long double>& value : {summary.KinkPosition, summary.StopTime, summary.LegSpeed})
        figure(value);
    return values;
}

std::string SummaryRow(const Summary& summary, bool exact)
{
    // The parameters are written as the texts that read back to them, the
    // figures as the course writes its numbers.
    std::string row = ParameterFields(summary.Params);
    const std::vector<SummaryValue> values = SummaryValues(summary);
    // Starts after the parameters and max-angle-mode, which ParameterFields already wrote: with 10
    // parameters, values[11] is drive-end.
    for (std::size_t i = StudyParameters().size() + 1; i < values.size(); ++i) {
        const SummaryValue& value = values[i];
        row += ",";
        // A monostate matches none of the branches and leaves the field empty after its comma.
        if (const auto* number = std::get_if<long double>(&value))
            row += Number(*number, exact);
        else if (const auto* count = std::get_if<std::int32_t>(&value))
            row += std::to_string(*count);
        else if (const auto* text = std::get_if<std::string>(&value))
            row += CsvText(*text);
    }
    return row;
}

std::string CsvText(std::string_view text)
{
    // Text with no comma, quote, CR or LF goes as it is; otherwise it is quoted with each quote
    // doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace soliton
