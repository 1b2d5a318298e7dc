#pragma once

#include "study/plotdata.h"

#include <stdexcept>
#include <string>

namespace soliton {

// A plot that could not be drawn or written.
class PlotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws plot with Qt Charts, off-screen, and writes it to path as a PNG image.
// Without a Qt application in the process it makes one for the drawing, on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise, so that no
// display is needed. Throws PlotError naming path when it cannot be written.
void WritePlot(const PlotData& plot, const std::string& path);

} // namespace soliton
