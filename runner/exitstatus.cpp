/*
 * Prints a message after "soliton-run: " on standard error and returns the status given.
 */
#include "runner/exitstatus.h"

#include <cstdio>

int Report(int status, const std::string& message)
{
    std::fprintf(stderr, "soliton-run: %s\n", message.c_str());
    return status;
}
