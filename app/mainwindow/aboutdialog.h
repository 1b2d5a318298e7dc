#pragma once

class QWidget;

namespace soliton {


// Help > About: the program's name and version, what it shows, its licence
// (MIT) and the version of Qt it runs on, in a box titled with the program's
// name.
void ShowAbout(QWidget* parent);

} // namespace soliton
