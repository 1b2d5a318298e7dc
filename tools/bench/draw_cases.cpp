#include "bench/draw_cases.h"

#include "bench/case_support.h"
#include "form/drawchain.h"
#include "form/imageview.h"
#include "bench/lap_timer.h"
#include "text/parameters.h"
#include "form/chainform.h"
#include "picture/rowview.h"

#include <QApplication>
#include <QtGlobal>

namespace soliton {

namespace {

// The form of the DrawingWindow that exists.
ChainForm* benchForm = nullptr;

// One redraw of the row into the window's image, as after every tick:
// ns_per_pendulum is per pendulum-drawing.
void DrawCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    StartOf(start, n).Restore();
    double drawings = 0;
    for (auto _ : state) {
        LapTimer timer;
        DrawChain(BenchForm());
        const double t = timer.Lap();
        state.SetIterationTime(t);
        drawings += t;
    }
    ReportPerPendulum(state, drawings, n);
    ReportShareOfInterval(state, drawings);
}

// The redraw the window makes after a tick: the picture, and readouts read
// on the worker thread with the steps (untimed here), through the view
// (fitted, where a long row is drawn as the band of its tips, or typed).
void WindowRedrawCase(benchmark::State& state, BenchStart start, std::int32_t n, bool fitted)
{
    StartOf(start, n).Restore();
    const RowReadouts readouts = ReadRow(BenchForm().Chain());
    if (fitted)
        BenchForm().Image1->View().SetFitted();
    double drawings = 0;
    for (auto _ : state) {
        LapTimer timer;
        DrawChain(BenchForm(), readouts);
        const double t = timer.Lap();
        state.SetIterationTime(t);
        drawings += t;
    }
    BenchForm().Image1->View().SetTyped();
    ReportPerPendulum(state, drawings, n);
    ReportShareOfInterval(state, drawings);
}

void RedrawTypedCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    WindowRedrawCase(state, start, n, false);
}

void RedrawFittedCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    WindowRedrawCase(state, start, n, true);
}

// What the worker reads after the steps of a tick: the front and the readouts.
void ReadRowCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    StartOf(start, n).Restore();
    double reads = 0;
    for (auto _ : state) {
        LapTimer timer;
        benchmark::DoNotOptimize(ReadRow(BenchForm().Chain()));
        const double t = timer.Lap();
        state.SetIterationTime(t);
        reads += t;
    }
    ReportPerPendulum(state, reads, n);
    ReportShareOfInterval(state, reads);
}

// A whole tick of the window's timer: the steps, then the redraw.
// ns_per_pendulum is per pendulum-step.
void WindowTickCase(benchmark::State& state, BenchStart start, std::int32_t n)
{
    TimeTicks(state, start, n, [] {
        TickSteps();
        DrawChain(BenchForm());
    });
}

} // namespace

struct DrawingWindow::Parts {
    QApplication application;
    ChainForm form;

    // The drawing takes the row's spacing, arm and scale from the form's
    // engine, and the start states restore every row with the window's
    // defaults, so the engine is built with them once.
    Parts(int& argc, char** argv) : application(argc, argv)
    {
        form.Chain().Init(DefaultChainParams());
    }
};

DrawingWindow::DrawingWindow(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    parts = std::make_unique<Parts>(argc, argv);
    benchForm = &parts->form;
    for (std::int32_t n : {22, 1000}) {
        Register("DrawChain", DrawCase, BenchStart::AfterDrive, n);
        Register("WindowTick", WindowTickCase, BenchStart::AfterDrive, n);
    }
    Register("RedrawTyped", RedrawTypedCase, BenchStart::AfterDrive, 1000);
    for (std::int32_t n : {1000, 100000}) {
        Register("RedrawFitted", RedrawFittedCase, BenchStart::AfterDrive, n);
        Register("ReadRow", ReadRowCase, BenchStart::AfterDrive, n);
    }
}

DrawingWindow::~DrawingWindow()
{
    benchForm = nullptr;
}

ChainForm& BenchForm()
{
    return *benchForm;
}

} // namespace soliton
