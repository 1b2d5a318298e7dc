#include "picture/canvas.h"

#include <QPainter>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace soliton {

namespace {

bool IsEmpty(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return x2 <= x1 || y2 <= y1;
}

// Qt strokes an aliased box of width w and height h over w + 1 by h + 1
// pixels, so the box (x1, y1)-(x2, y2) is handed over one pixel smaller. The
// sizes are formed in double, exact for any pair of 32-bit coordinates.
QRectF Box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return QRectF(x1, y1, double(x2) - x1 - 1, double(y2) - y1 - 1);
}

} // namespace

Canvas::Canvas(QImage& image) : image(image)
{
    ResetPenAndBrush();
}

void Canvas::SetPenColor(QColor color)
{
    penColor = color;
}

void Canvas::SetPenWidth(int width)
{
    penWidth = width;
}

void Canvas::SetBrushColor(QColor color)
{
    brushColor = color;
}

void Canvas::ResetPenAndBrush()
{
    penColor = Qt::black;
    penWidth = 1;
    brushColor = Qt::white;
}

QPen Canvas::Pen() const
{
    return QPen(penColor, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

void Canvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if (IsEmpty(x1, y1, x2, y2))
        return;
    QPainter painter(&image);
    painter.setPen(Pen());
    painter.setBrush(brushColor);
    painter.drawRect(Box(x1, y1, x2, y2));
}

void Canvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if (IsEmpty(x1, y1, x2, y2))
        return;
    QPainter painter(&image);
    painter.setPen(Pen());
    painter.setBrush(brushColor);
    painter.drawEllipse(Box(x1, y1, x2, y2));
}

void Canvas::MoveTo(std::int32_t x, std::int32_t y)
{
    position = QPoint(x, y);
}

// Qt draws an aliased line with square caps from end point to end point
// inclusive, one pixel per column (a line more wide than tall) or per row
// (otherwise). Clipping away the end point's column or row leaves the line
// without its end point, whichever way it runs; a line of no length paints
// nothing.
void Canvas::LineTo(std::int32_t x, std::int32_t y)
{
    const QPoint start = position;
    position = QPoint(x, y);
    const double dx = double(x) - start.x();
    const double dy = double(y) - start.y();
    if (dx == 0 && dy == 0)
        return;

    const QRectF picture(QPointF(0, 0), image.deviceIndependentSize());
    QRectF kept = picture;
    if (std::abs(dx) >= std::abs(dy)) {
        if (dx > 0)
            kept.setRight(std::min(picture.right(), double(x)));
        else
            kept.setLeft(std::max(picture.left(), double(x) + 1));
    } else {
        if (dy > 0)
            kept.setBottom(std::min(picture.bottom(), double(y)));
        else
            kept.setTop(std::max(picture.top(), double(y) + 1));
    }
    if (!kept.isValid())
        return;

    QPainter painter(&image);
    painter.setClipRect(kept);
    painter.setPen(Pen());
    painter.drawLine(start, position);
}

void Canvas::FillColumns(const std::vector<ColumnRun>& runs, QColor color)
{
    if (runs.empty())
        return;
    QPainter painter(&image);
    for (const ColumnRun& run : runs)
        painter.fillRect(QRect(run.X, run.Top, 1, run.Bottom - run.Top + 1), color);
}

} // namespace soliton
