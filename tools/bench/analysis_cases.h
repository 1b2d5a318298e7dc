#pragma once

namespace soliton {

// Registers the cases of the analysis window following the row: its update
// after a tick against that tick's stepping. Needs the application and the
// main window (DrawingWindow) to exist, and them to outlive the run.
void RegisterAnalysisCases();

} // namespace soliton
