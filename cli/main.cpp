// soliton-run: runs the chain without the window; see HelpText in options.cpp.

#include "files/csvwriter.h"
#include "runner/exitstatus.h"
#include "runner/interruption.h"
#include "runner/options.h"
#include "runner/progress.h"
#include "runner/runloop.h"
#include "runner/theoryoutput.h"
#include "runner/runvideo.h"
#include "study/studycommand.h"

#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace soliton {

namespace {

// Qt's warnings about its surroundings (no XDG_RUNTIME_DIR, say) stay off
// the terminal, as the codecs' chatter does: what fails is reported by the
// exceptions it throws. Its critical messages still come through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "soliton-run: %s\n", text.toLocal8Bit().constData());
}

// Qt Gui's application on the offscreen platform, whatever QT_QPA_PLATFORM
// says: the video's frames need its fonts, and no display.
std::unique_ptr<QGuiApplication> OffscreenApplication()
{
    qInstallMessageHandler(QuietQtMessages);
    static int argc = 3;
    static char name[] = "soliton-run";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The video of a run that stopped part-way (a signal, a fault) is finished
// with the frames of the rows written before it; message says so or why not.
void FinishCutShort(RunVideo& video, const std::string& file, std::string& message)
{
    if (video.Frames() == 0)
        return;
    try {
        video.Finish();
        message += "; the video '" + file + "' holds the " + std::to_string(video.Frames()) + " frames before it";
    } catch (const std::exception& failed) {
        message += std::string("; ") + failed.what();
    }
}

int WriteCourse(const RunOptions& options)
{
    if (const std::string refusal = UnwritableOutput(options); !refusal.empty())
        return Report(ExitUsage, refusal);
    if (const std::string note = DriveAtRestNote(options); !note.empty())
        std::fprintf(stderr, "soliton-run: %s\n", note.c_str());
    const std::unique_ptr<Engine> engine = MakeEngine(options.Precision);
    // Only a video needs Qt's application; a run without one stays as it was.
    std::unique_ptr<QGuiApplication> application;
    std::optional<RunVideo> video;
    if (!options.Video.File.empty()) {
        application = OffscreenApplication();
        try {
            video.emplace(options, *engine);
        } catch (const std::exception& e) {
            return Report(ExitUsage, std::string("--video: ") + e.what());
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
    std::vector<Receiver*> more;
    if (video)
        more.push_back(&*video);
    try {
        RunChain(options, *engine, csv, progress ? &*progress : nullptr, map ? &*map : nullptr, more);
    } catch (const RunInterrupted& e) {
        // Every row written is whole: they reach the output and the video,
        // the map does not.
        status = 128 + e.Signal();
        message = e.what();
        try {
            csv.Flush();
        } catch (const OutputError& failed) {
            message += std::string("; ") + failed.what();
        }
        if (video)
            FinishCutShort(*video, options.Video.File, message);
    } catch (const ChainRefused& e) {
        status = ExitUsage;
        message = e.what();
    } catch (const RunFault& e) {
        status = ExitFault;
        message = e.what();
        if (video)
            FinishCutShort(*video, options.Video.File, message);
    } catch (const std::exception& e) {
        status = ExitFault;
        message = e.what();
    }
    if (progress)
        progress->Clear();
    if (status != 0)
        return Report(status, message);
    // The rows are written and flushed: the video and the map come last, so
    // that one that cannot be written costs none of them.
    if (video) {
        try {
            video->Finish();
        } catch (const std::exception& e) {
            return Report(ExitFault, e.what());
        }
    }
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

} // namespace soliton

int main(int argc, char** argv)
{
    using namespace soliton;
    // With standard output closed, the first file opened would take its
    // descriptor and receive the rows meant for it.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1)
        return Report(ExitUsage, "Cannot write the output: standard output is closed");
    // A file size limit (a shell's ulimit -f) kills the process at the write
    // that crosses it, before the old file can be kept and a temporary one
    // removed; ignored, the write fails and is reported as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
    // A reader gone (soliton-run | head -1): the next write fails with EPIPE
    // and is reported, with exit status 1, rather than ending the process
    // without a word.
    std::signal(SIGPIPE, SIG_IGN);
    return Finish(Main(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))));
}
