/*
 * Checks Canvas drawing rules against a 24 by 24 grey image, which init repaints before every test
 * function and data row. Each test draws through a Canvas over that image and then checks single
 * pixel colours, or the box and count of non-grey pixels that PaintedPixels finds. The rows of
 * pixelConventions carry their drawing as a callable together with the expected box and pixel
 * count.
 */
#include "picture/canvas.h"

#include <QTest>

#include <functional>

using namespace soliton;

namespace {

// The background colour: any pixel of another colour counts as painted, so drawings under test
// must not paint in exactly this grey.
const QColor Grey(128, 128, 128);

// The smallest rectangle holding every pixel that is no longer grey, and how
// many such pixels there are.
struct Painted {
    QRect bounds;
    int count = 0;
};

// Uniting a null QRect with a one-pixel rectangle yields that pixel, so bounds grows from the
// first painted pixel and stays a null QRect when nothing is painted, as the zero-length row
// expects.
Painted PaintedPixels(const QImage& image)
{
    Painted painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Grey) {
                painted.bounds |= QRect(x, y, 1, 1);
                ++painted.count;
            }
    return painted;
}

} // namespace

using Drawing = std::function<void(Canvas&)>;
// Registering the callable type lets QTest hold it as a column value in the data rows.
Q_DECLARE_METATYPE(Drawing)

class TestCanvas : public QObject {
    Q_OBJECT

    QImage image;

private slots:
    void init()
    {
        image = QImage(24, 24, QImage::Format_RGB32);
        image.fill(Grey);
    }

    void pixelConventions_data()
    {
        QTest::addColumn<Drawing>("drawing");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("count");

        // A line paints its start point, not its end point, one pixel wide.
        QTest::newRow("line to the right") << Drawing([](Canvas& c) { c.MoveTo(2, 3); c.LineTo(10, 3); })
                                           << QRect(QPoint(2, 3), QPoint(9, 3)) << 8;
        // Start included, end left out: from (10, 3) to (2, 3) the line paints x = 10 down to 3,
        // which is 8 pixels.
        QTest::newRow("line to the left") << Drawing([](Canvas& c) { c.MoveTo(10, 3); c.LineTo(2, 3); })
                                          << QRect(QPoint(3, 3), QPoint(10, 3)) << 8;
        QTest::newRow("line down") << Drawing([](Canvas& c) { c.MoveTo(4, 2); c.LineTo(4, 12); })
                                   << QRect(QPoint(4, 2), QPoint(4, 11)) << 10;
        QTest::newRow("line up") << Drawing([](Canvas& c) { c.MoveTo(4, 12); c.LineTo(4, 2); })
                                 << QRect(QPoint(4, 3), QPoint(4, 12)) << 10;
        QTest::newRow("steep line up and left") << Drawing([](Canvas& c) { c.MoveTo(10, 12); c.LineTo(6, 2); })
                                                << QRect(QPoint(6, 3), QPoint(10, 12)) << 10;
        // From (12, 12) to (4, 4) the pixels run from 12 down to 5, one per row, so 8 pixels.
        QTest::newRow("diagonal up and left") << Drawing([](Canvas& c) { c.MoveTo(12, 12); c.LineTo(4, 4); })
                                              << QRect(QPoint(5, 5), QPoint(12, 12)) << 8;
        QTest::newRow("zero-length line") << Drawing([](Canvas& c) { c.MoveTo(4, 4); c.LineTo(4, 4); }) << QRect() << 0;
        // The first line paints x = 2 ... 8 on y = 2 (7 pixels); the second starts at (9, 2) and
        // paints y = 2 ... 5 (4 pixels), 11 in all.
        QTest::newRow("a line starts at the last line's end")
            << Drawing([](Canvas& c) { c.MoveTo(2, 2); c.LineTo(9, 2); c.LineTo(9, 6); })
            << QRect(QPoint(2, 2), QPoint(9, 5)) << 11;
        // A box from (x1, y1) to (x2, y2) covers x1 ... x2-1, y1 ... y2-1.
        QTest::newRow("rectangle") << Drawing([](Canvas& c) { c.Rectangle(2, 3, 12, 9); })
                                   << QRect(QPoint(2, 3), QPoint(11, 8)) << 60;
        // A count of -1 means that only the bounds of the ellipse are checked.
        QTest::newRow("ellipse") << Drawing([](Canvas& c) { c.Ellipse(5, 5, 15, 15); })
                                 << QRect(QPoint(5, 5), QPoint(14, 14)) << -1;
        // The outline lies at x and y = -1 and 25, outside the image, so the fill covers all 576
        // pixels.
        QTest::newRow("rectangle around the image")
            << Drawing([](Canvas& c) { c.Rectangle(-1, -1, 26, 26); }) << QRect(0, 0, 24, 24) << 24 * 24;
    }

    void pixelConventions()
    {
        QFETCH(Drawing, drawing);
        QFETCH(QRect, bounds);
        QFETCH(int, count);

        Canvas canvas(image);
        drawing(canvas);

        const Painted painted = PaintedPixels(image);
        QCOMPARE(painted.bounds, bounds);
        // Rows with a negative count skip this check.
        if (count >= 0)
            QCOMPARE(painted.count, count);
    }

    // A new canvas draws black lines and white fills; colours and width set
    // once hold for every later figure until ResetPenAndBrush.
    void penAndBrushCarryOver()
    {
        Canvas canvas(image);
        canvas.Rectangle(1, 1, 7, 7);
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::white));

        canvas.SetPenColor(Qt::blue);
        canvas.SetBrushColor(Qt::red);
        canvas.SetPenWidth(3);
        canvas.MoveTo(0, 20);
        canvas.LineTo(24, 20);
        canvas.Ellipse(10, 1, 20, 11);
        QCOMPARE(image.pixelColor(15, 1), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(15, 6), QColor(Qt::red));
        // Only the horizontal line crosses column 2 in blue, since the ellipse spans x = 10 ...
        // 19, so the blue pixels counted there give the pen width.
        int thickness = 0;
        for (int y = 0; y < image.height(); ++y)
            thickness += image.pixelColor(2, y) == QColor(Qt::blue);
        QCOMPARE(thickness, 3);

        canvas.ResetPenAndBrush();
        canvas.Rectangle(1, 13, 7, 19);
        QCOMPARE(image.pixelColor(1, 13), QColor(Qt::black));
        QCOMPARE(image.pixelColor(3, 15), QColor(Qt::white));
        canvas.MoveTo(12, 14);
        canvas.LineTo(20, 14);
        // After the reset the pen is one pixel wide again, so the rows just above and below the
        // line stay grey.
        QCOMPARE(image.pixelColor(12, 13), Grey);
        QCOMPARE(image.pixelColor(12, 15), Grey);
    }

    // Coordinates far outside the bitmap, at the ends of the 32-bit range,
    // draw nothing there and do not fail.
    void farCoordinates()
    {
        Canvas canvas(image);
        canvas.SetBrushColor(Qt::red);
        // Corners given in reverse order and lying far beyond both ends of the range must paint
        // nothing.
        canvas.Ellipse(INT32_MAX - 4, INT32_MAX - 4, INT32_MIN + 5, INT32_MIN + 5);
        canvas.Ellipse(INT32_MIN, INT32_MIN, INT32_MIN + 10, INT32_MIN + 10);
        canvas.MoveTo(INT32_MIN, INT32_MIN);
        canvas.LineTo(INT32_MAX, INT32_MIN);
        QCOMPARE(PaintedPixels(image).count, 0);

        // A vertical line across the whole 32-bit range at x = 5 must cover every row of the
        // image.
        canvas.MoveTo(5, INT32_MIN);
        canvas.LineTo(5, INT32_MAX);
        QCOMPARE(PaintedPixels(image).bounds, QRect(5, 0, 1, 24));
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
