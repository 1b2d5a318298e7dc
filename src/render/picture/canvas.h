#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace soliton {

// The pixels Top ... Bottom, both included, of column X.
struct ColumnRun {
    std::int32_t X;
    std::int32_t Top;
    std::int32_t Bottom;
};

// Drawing on a bitmap the way the row's picture is drawn: a pen (colour,
// width) and a brush (colour) that stay set from one operation to the next,
// and exact pixel conventions, so that every pixel of the picture is
// predictable. Nothing is anti-aliased; a line paints its start point but not its end point; a box
// from (x1, y1) to (x2, y2) covers x1 ... x2-1 and y1 ... y2-1.
//
// Coordinates are logical pixels. On a bitmap whose device pixel ratio is
// above 1 the same figures are drawn at the bitmap's finer resolution, so the
// picture keeps its size and stays sharp.
class Canvas {
public:
    // Draws into image, which must outlive the canvas.
    explicit Canvas(QImage& image);

    void SetPenColor(QColor color);
    void SetPenWidth(int width);
    void SetBrushColor(QColor color);

    // The pen and brush a new canvas starts with: black, width 1; white.
    void ResetPenAndBrush();

    // The box, outlined with the pen and filled with the brush.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // The ellipse inscribed in the box, outlined with the pen and filled with
    // the brush.
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // Sets the current point without drawing.
    void MoveTo(std::int32_t x, std::int32_t y);

    // A line with the pen from the current point to (x, y), which becomes the
    // current point.
    void LineTo(std::int32_t x, std::int32_t y);

    // Each run filled with color, with one painter for all of them: the
    // drawing of a dense row fills a run or two in every column.
    void FillColumns(const std::vector<ColumnRun>& runs, QColor color);

private:
    QPen Pen() const;

    QImage& image;
    QColor penColor;
    int penWidth = 1;
    QColor brushColor;
    QPoint position;
};

} // namespace soliton
