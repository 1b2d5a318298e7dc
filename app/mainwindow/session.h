#pragma once

#include <QString>

#include <ostream>

class QWidget;

namespace soliton {

class MainWindow;

// What the window remembers from one session to the next, in Qt's settings:
// the precision, the speed, the integrator and the drive, the recording's and the presentation's choices,
// the analysis window's place and size, and the last session's setup, kept as
// a setup file that Open recent offers as "Last session". The window still
// starts with its starting texts and at its fixed place and size.

// The setup file of the last session, in the program's data folder.
QString LastSessionPath();

// A settings file that cannot be read (a format QSettings refuses, or bytes
// that are not text) is ignored: one line on error names
// it, and the settings start empty (the file is written afresh when they
// change). Nothing is written to error otherwise. Call once the
// application is named.
void CheckSettingsFile(std::ostream& error);

// Chooses in window what the last session chose. A value kept that is not
// one of its choices (Speed=99, Precision=quad, Ends=moebius) is named on
// one line of error, its default used, and it is removed from the settings,
// so that it is never written back.
void RestoreSession(MainWindow& window, std::ostream& error);

// Keeps window's choices and its setup, for the next session. A setup whose
// texts do not convert is not kept (the last one kept stays); a failed write
// of it is one line on error.
void SaveSession(MainWindow& window, std::ostream& error);

// The analysis window's place and size: put back as the last session left
// them, else beside main; kept whenever it hides.
void RestoreAnalysisPlace(QWidget& analysis, const QWidget& main);
void SaveAnalysisPlace(const QWidget& analysis);

} // namespace soliton
