#include "draw_cases.h"

#include "case_support.h"
#include "drawchain.h"
#include "imageview.h"
#include "lap_timer.h"
#include "unit1.h"
#include "view/rowview.h"

#include <QApplication>
#include <QtGlobal>

namespace {

// One redraw of the row into the window's image, as after every tick:
// ns_per_pendulum is per pendulum-drawing.
void DrawCase(benchmark::State& state, StartState start, std::int32_t n)
{
    StartOf(start, n).Restore();
    double drawings = 0;
    for (auto _ : state) {
        LapTimer timer;
        DrawChain();
        const double t = timer.Lap();
        state.SetIterationTime(t);
        drawings += t;
    }
    ReportPerPendulum(state, drawings, n);
    ReportShareOfInterval(state, drawings);
}

// The same redraw with the whole row fitted into the image, where a long row
// is drawn as the band of its tips.
void DrawFittedCase(benchmark::State& state, StartState start, std::int32_t n)
{
    Form1->Image1->View().SetFitted();
    DrawCase(state, start, n);
    Form1->Image1->View().SetTyped();
}

// A whole tick of the window's timer: the steps, then the redraw.
// ns_per_pendulum is per pendulum-step.
void WindowTickCase(benchmark::State& state, StartState start, std::int32_t n)
{
    TimeTicks(state, start, n, [] {
        TickSteps();
        DrawChain();
    });
}

} // namespace

struct DrawingWindow::Parts {
    QApplication application;
    TForm1 form;

    Parts(int& argc, char** argv) : application(argc, argv) {}
};

DrawingWindow::DrawingWindow(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    parts = std::make_unique<Parts>(argc, argv);
    for (std::int32_t n : {22, 1000}) {
        Register("DrawChain", DrawCase, StartState::AfterDrive, n);
        Register("WindowTick", WindowTickCase, StartState::AfterDrive, n);
    }
    for (std::int32_t n : {1000, 100000})
        Register("DrawFitted", DrawFittedCase, StartState::AfterDrive, n);
}

DrawingWindow::~DrawingWindow() = default;
