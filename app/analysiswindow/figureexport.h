#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace soliton {


// The file formats a figure of the analysis window is saved in.
enum class FigureFormat {
    Png, // the widget as shown, at the screen's pixel density
    Svg, // drawn again as vectors, for reports and print
};

// The format a file name asks for by its extension (.png or .svg, in any
// case). Throws std::invalid_argument naming the file for any other.
FigureFormat FigureFormatOfPath(const QString& path);

// The figure the widget shows, as the bytes of a file of format, titled
// title (the SVG's title). Throws std::runtime_error when it cannot be formed.
QByteArray FigureBytes(QWidget& widget, FigureFormat format, const QString& title);

} // namespace soliton
