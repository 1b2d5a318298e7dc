#pragma once

#include <optional>
#include <span>
#include <string>

namespace soliton {

// Runs what soliton-run's command line asks of a study: one run summed up
// (--summary), a sweep of parameter sets over several processes (--sweep and
// its companions), or the merge of outputs (--merge); prints the help of the
// runner and the study for --help. Returns the exit status, or nothing when
// the command line names none of these, which leaves it to the runner.
// Messages go to standard error as the runner's do.
std::optional<int> RunStudyCommand(std::span<const char* const> args);

// The part of --help that tells of studies: their options, the summary's
// columns and the exit statuses of a sweep.
std::string StudyHelpText();

} // namespace soliton
