#pragma once

#include <string>
#include <vector>

namespace soliton {

// What a finished soliton-run left behind.
struct Finished {
    int Status = -1; // exit status; -1 when it did not exit normally
    std::string Out; // standard output
    std::string Err; // standard error
};

// Runs soliton-run with args, standard input empty, and waits for it.
Finished RunSoliton(const std::vector<std::string>& args);

// Runs soliton-run with args and its standard output sent to the file at
// output (a device such as /dev/full), or closed when output is empty.
Finished RunSolitonTo(const std::string& output, const std::vector<std::string>& args);

// Runs soliton-run with args and its standard output appended to the file at
// output, as a shell's >> does.
Finished RunSolitonAppendingTo(const std::string& output, const std::vector<std::string>& args);

} // namespace soliton
