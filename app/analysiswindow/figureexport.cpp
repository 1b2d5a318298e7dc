/*
 * Saves a widget of the analysis window as a figure file in memory. The format is chosen from the
 * file name's extension. A PNG is a grab of the widget as shown, while an SVG is made by rendering
 * the widget through a QPainter onto a QSvgGenerator. Both write into one byte array through a
 * QBuffer.
 */
#include "analysiswindow/figureexport.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>

#include <stdexcept>

namespace soliton {

FigureFormat FigureFormatOfPath(const QString& path)
{
    // The match ignores case, so a name ending in .PNG also gives a PNG.
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return FigureFormat::Png;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return FigureFormat::Svg;
    // Any other ending, such as .jpg, or no extension at all, is refused.
    throw std::invalid_argument("Cannot save the figure as '" + path.toStdString() +
                                "': the name must end in .png or .svg, which chooses the format");
}

QByteArray FigureBytes(QWidget& widget, FigureFormat format, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case FigureFormat::Png:
        if (!widget.grab().save(&buffer, "PNG"))
            throw std::runtime_error("Cannot form the PNG of " + title.toStdString());
        break;
    case FigureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(widget.size());
        // The view box matches the widget's size, so one SVG unit is one widget pixel.
        svg.setViewBox(QRect(QPoint(0, 0), widget.size()));
        svg.setTitle(title);
        QPainter painter;
        if (!painter.begin(&svg))
            throw std::runtime_error("Cannot form the SVG of " + title.toStdString());
        // Only DrawChildren is passed, so the window background is not painted.
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // Ending the painter completes the SVG in the buffer before the bytes are returned.
        painter.end();
        break;
    }
    }
    return bytes;
}

} // namespace soliton
