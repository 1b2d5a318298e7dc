#pragma once

#include <string>

namespace soliton {

// soliton-run's exit statuses, for its course, theory and studies alike.
constexpr int ExitFault = 1; // a run faulted, or a write failed
constexpr int ExitUsage = 2; // a bad command line or input file; nothing ran

// Writes "soliton-run: message" on standard error, as every message of the
// runner reads, and returns status.
int Report(int status, const std::string& message);

} // namespace soliton
