/*
 * Prints a runner message on standard error and hands the status back, so a caller can write
 * return Report(status, message).
 */
#include "runner/exitstatus.h"

#include <cstdio>

namespace soliton {

int Report(int status, const std::string& message)
{
    std::fprintf(stderr, "soliton-run: %s\n", message.c_str());
    return status;
}

} // namespace soliton
