#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace soliton {

// Starting other programs from a case: soliton-run for the cases that time
// whole runs, and a busy process for the cases that time them beside one.

// Runs the program args[0] with the arguments after it, its standard output
// thrown away, and waits for it; false when it could not be started or did
// not end with status 0.
bool RunProgram(std::vector<std::string> args);

// A process that spins without end, pinned to one core as taskset pins it,
// for as long as the object lives; the core is the last the benchmark may
// run on, so that on two cores it takes the one besides the first.
class BusyProcess {
public:
    BusyProcess();
    ~BusyProcess();
    BusyProcess(const BusyProcess&) = delete;
    BusyProcess& operator=(const BusyProcess&) = delete;

    // Whether it runs.
    bool Running() const { return pid > 0; }

private:
    pid_t pid = -1;
};

} // namespace soliton
