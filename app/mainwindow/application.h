#pragma once

#include <QString>

namespace soliton {

// Names the running application "Soliton" for its settings, its standard
// paths and its dialogs, gives it the version of the build, and names its
// desktop entry, by which docks and task bars match its windows to the
// launcher's entry and icon (on X11 and Wayland alike). The display
// name is left unset on purpose: Qt then shows the application name wherever
// it needs a display name, yet appends nothing to the window titles (on X11 a
// display name set on its own is appended to every title), so the main window
// keeps its caption exactly.
void NameApplication();

// The version of the build, as CMake's PROJECT_VERSION gives it.
QString ProgramVersion();

} // namespace soliton
