#pragma once

#include <memory>

namespace soliton {

class ChainForm;

// The window the DrawChain benchmarks draw into: the application object and
// the main window, made on Qt's offscreen platform, which the
// constructor selects before anything of Qt starts. Constructing it also
// registers the cases; it must outlive the benchmark run.
class DrawingWindow {
public:
    DrawingWindow(int& argc, char** argv);
    ~DrawingWindow();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// The form of the DrawingWindow that exists, which the cases draw into.
ChainForm& BenchForm();

} // namespace soliton
