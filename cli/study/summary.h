#pragma once

#include "model/chain.h"
#include "model/ends.h"
#include "model/scheme.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace soliton {

// One run boiled down to the figures a study compares. A figure the run did
// not reach (a drive still on at the end, a kink that never got to the far
// end) is empty.
struct Summary {
    ChainParams Params;
    Scheme Method;                            // the integrator and drive the row was stepped with
    soliton::Ends Ends = DefaultEnds;                // what held the ends of the row
    std::optional<long double> DriveEnd;      // simulated time the drive ended, s
    std::optional<long double> ReleaseEnergy; // total energy just after the drive ended, J
    std::optional<long double> KinkSpeed;     // the leading kink's speed over the last 0.5 s, m/s
    std::optional<long double> SpeedOverC0;   // KinkSpeed / c0
    std::optional<long double> FarEndTime;    // simulated time the leading kink first reached the far end, s
    std::optional<long double> FinalEnergy;   // total energy at the last tick or step computed, J
    std::optional<std::int32_t> NetCharge;    // kinks less antikinks in the row at the end
    std::optional<long double> EndTime;       // simulated time the run stopped at, s; empty if it never started
    std::string Ended = "ok";                 // "ok", or what stopped the run
    std::string Warning;                      // empty, or why the figures may not be trusted
    std::string Start;                        // the starts and kinks put on the row (StartColumn)
    std::optional<long double> KinkPosition;  // the leading kink's position at the end, m (on a ring, in [0, N a))
    std::optional<long double> StopTime;      // simulated time the leading kink's stop began, s
    std::optional<long double> LegSpeed;      // the leading kink's mean speed over its longest leg, m/s
};

// A column of the summary row, as --help documents it.
struct SummaryColumn {
    std::string_view Name;
    std::string_view Unit; // "" for a pure number or a text
    std::string_view Meaning;
};

// The columns after the parameters', in order. Outputs of earlier versions end
// before warning (at ended), before integrator (at warning), before ends
// (at drive), before start (at ends) or before kink-position (at start).
std::span<const SummaryColumn> SummaryColumns();

// The header line, without its line break: the parameters' columns (named as
// their options), max-angle-mode, then SummaryColumns.
std::string SummaryHeader();

// The parameter fields of a row: each parameter's ShortestText, then
// max-angle-mode as 1 or 0; comma-separated, as SummaryRow starts.
std::string ParameterFields(const ChainParams& params);

// One field of a summary row as a value: empty for a figure the run did not
// reach, a figure, a count or a text.
using SummaryValue = std::variant<std::monostate, long double, std::int32_t, std::string>;

// The fields of summary's row, one per column of SummaryHeader, in its order:
// the parameters' values, max-angle-mode as 1 or 0, then the figures.
std::vector<SummaryValue> SummaryValues(const Summary& summary);

// The row of summary, without its line break. The figures are written as the
// course's numbers are: 21 significant digits, or with exact C99 hexadecimal
// floats; Ended is quoted as CSV needs when it holds a comma or a quote.
std::string SummaryRow(const Summary& summary, bool exact);

// A CSV field holding text: the text itself, or between double quotes with
// its quotes doubled when it holds a comma, a quote or a line break.
std::string CsvText(std::string_view text);

} // namespace soliton
