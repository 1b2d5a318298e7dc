#pragma once

#include <QString>

// Names the running application "Soliton" for its settings, its standard
// paths and its dialogs, and gives it the version of the build. The display
// name is left unset on purpose: Qt then shows the application name wherever
// it needs a display name, yet appends nothing to the window titles (on X11 a
// display name set on its own is appended to every title), so the main window
// keeps its caption exactly.
void NameApplication();

// The version of the build, as CMake's PROJECT_VERSION gives it.
QString ProgramVersion();
