// soliton-run: runs the chain without the window; see HelpText in options.cpp.

#include "csv/csvwriter.h"
#include "files/wholefile.h"
#include "runner/exitstatus.h"
#include "runner/interruption.h"
#include "runner/options.h"
#include "runner/progress.h"
#include "runner/runloop.h"
#include "study/studycommand.h"
#include "runner/theoryoutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

int WriteCourse(const RunOptions& options)
{
    // The map is written last: a path that cannot take it is refused before
    // the run rather than after it, as are the state files'.
    std::vector<std::pair<std::string, std::string>> written;
    if (!options.MapFile.empty())
        written.emplace_back("--map", options.MapFile);
    if (!options.SaveStateFile.empty())
        written.emplace_back("--save-state", options.SaveStateFile);
    for (const StateSave& save : options.StateSaves)
        written.emplace_back("--save-state-at", save.File);
    for (const auto& [option, file] : written) {
        try {
            CheckWritable(file);
        } catch (const WriteError& e) {
            return Report(ExitUsage, option + ": cannot write '" + file + "': " + e.what());
        }
    }
    const bool ticks = options.Mode != Advance::Steps;
    std::optional<Progress> progress;
    if (isatty(STDERR_FILENO))
        progress.emplace(stderr, ticks ? "ticks" : "steps", Progress::Clock::now());
    CsvWriter csv(stdout, options.Mode, options.Exact, options.State, options.Params.Count, options.Kinks);
    // A count the model refuses is reported by the run, before any map is due.
    std::optional<MapImage> map;
    if (!options.MapFile.empty() && options.Params.Count >= 1)
        map.emplace(options.Params.Count, MaxMapColumns);

    int status = 0;
    std::string message;
    const Interruption interruption;
    try {
        RunChain(options, csv, progress ? &*progress : nullptr, map ? &*map : nullptr);
    } catch (const RunInterrupted& e) {
        // Every row written is whole: they reach the output, the map does not.
        status = 128 + e.Signal();
        message = e.what();
        try {
            csv.Flush();
        } catch (const OutputError& failed) {
            message += std::string("; ") + failed.what();
        }
    } catch (const ChainRefused& e) {
        status = ExitUsage;
        message = e.what();
    } catch (const std::exception& e) {
        status = ExitFault;
        message = e.what();
    }
    if (progress)
        progress->Clear();
    if (status != 0)
        return Report(status, message);
    // The rows are written and flushed: the map comes last, so that a map
    // that cannot be written costs none of them.
    if (map) {
        try {
            map->Save(options.MapFile);
        } catch (const std::exception& e) {
            return Report(ExitFault, e.what());
        }
    }
    return 0;
}

int Theory(const ChainParams& params)
{
    try {
        WriteFigures(params, stdout, stderr);
    } catch (const std::invalid_argument& e) {
        return Report(ExitUsage, e.what());
    }
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0
               ? 0
               : Report(ExitFault, std::string("Cannot write the figures: ") + std::strerror(errno));
}

// The last bytes of standard output reach the system only at its flush and
// close, which fail on a full disk or a closed descriptor: success is only
// returned once both have succeeded.
int Finish(int status)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    int error = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (error == 0)
        error = errno;
    if ((!flushed || !closed) && status == 0)
        status = Report(ExitFault, std::string("Cannot write the output: ") +
                                       (error != 0 ? std::strerror(error) : "an earlier write failed"));
    if ((std::fflush(stderr) != 0 || std::ferror(stderr) != 0) && status == 0)
        status = ExitFault;
    return status;
}

int Main(std::span<const char* const> args)
{
    if (const std::optional<int> status = RunStudyCommand(args))
        return *status;
    CommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const OptionError& e) {
        return Report(ExitUsage, e.what());
    }
    if (line.Help) {
        std::fputs((HelpText() + StudyHelpText()).c_str(), stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0
                       ? 0
                       : Report(ExitFault, std::string("Cannot write the help text: ") + std::strerror(errno));
    }
    if (line.Theory)
        return Theory(line.Run.Params);
    return WriteCourse(line.Run);
}

} // namespace

int main(int argc, char** argv)
{
    // With standard output closed, the first file opened would take its
    // descriptor and receive the rows meant for it.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1)
        return Report(ExitUsage, "Cannot write the output: standard output is closed");
    // A file size limit (a shell's ulimit -f) kills the process at the write
    // that crosses it, before the old file can be kept and a temporary one
    // removed; ignored, the write fails and is reported as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
    return Finish(Main(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))));
}
