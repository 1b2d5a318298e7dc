#pragma once

#include "analysiswindow/kinkcourse.h"

#include <string>
#include <vector>

namespace soliton {

// The kink tracker's course as soliton-run writes it with --kinks, byte for
// byte: after ticks only (300 steps each, as at the default speed and time
// step), what --ticks --kinks writes for the same setup, counting ticks;
// otherwise a "step" column counting integration steps since the Reset.
// Throws std::runtime_error when there is no row, or a count does not fit
// the column.
std::string KinkCourseCsv(const std::vector<KinkCourseRow>& rows);

} // namespace soliton
