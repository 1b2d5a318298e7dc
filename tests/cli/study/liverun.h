#pragma once

#include "tests/support/process.h"

#include <string>
#include <vector>

#include <sys/types.h>

namespace soliton {

// soliton-run started in the background, its standard output read as it
// comes, so that a test can act on what it has written so far.
class LiveRun {
public:
    explicit LiveRun(const std::vector<std::string>& args);
    // Kills the process if it is still running.
    ~LiveRun();
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    // Reads standard output until it holds lines complete lines; false when
    // it ends first.
    bool ReadLines(std::size_t lines);

    // Waits, yielding the processor, until the process catches signal (its
    // handler is installed) or has ended; true in the first case. For a run
    // that writes nothing before its end.
    bool WaitUntilCatching(int signal);

    void Signal(int signal);

    // Closes the reading end of standard output, as a reader that has read
    // enough (head -1) does.
    void CloseOutput();

    // Reads both outputs to their ends and waits for the process.
    Finished Finish();

private:
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    std::string out;
};

} // namespace soliton
