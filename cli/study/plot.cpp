/*
 * Draws a study's plot off-screen with Qt Charts and writes it as a PNG. WritePlot silences Qt's
 * messages, makes a QApplication when none exists, builds one line series per plot line, fits both
 * axes to the data's range, lays the chart out in a scene of fixed size and renders it onto a
 * white image. The image is encoded in memory and only then written to path, and the earlier
 * message handler is restored before a PlotError is thrown.
 */
#include "study/plot.h"

#include "files/wholefile.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QtCharts/QChart>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace soliton {

namespace {

// Used both for the chart's geometry and for the image, so the scene is rendered one to one.
constexpr int Width = 1000;
constexpr int Height = 640;

// Qt's own notes on the platform (no runtime folder, no display) are not
// the user's business; whether the image was written is reported instead.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The application the drawing needs, made for it when the process has none.
std::unique_ptr<QApplication> ApplicationForDrawing()
{
    // The returned nullptr makes the caller's unique_ptr own nothing.
    if (QCoreApplication::instance())
        return nullptr;
    // Overwrite flag 0 keeps a QT_QPA_PLATFORM already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static, because QApplication requires argc and argv to stay valid for as long as it exists.
    static int argc = 1;
    static char name[] = "soliton-run";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// An axis over values from low to high, with a little room on either side,
// reaching to whole multiples of a round step (1, 2 or 5 times a power of
// ten) with at most eight steps, ticked at each.
QValueAxis* Axis(const QString& title, double low, double high)
{
    // The negated test also catches NaN bounds and the untouched infinite ones of a plot with no
    // points, giving 0 to 1.
    if (!(low <= high)) {
        low = 0;
        high = 1;
    }
    // A single value gets 5 percent of its magnitude, at least 0.05, on each side; a range gets 2
    // percent of its width. Example: 0 to 100 becomes -2 to 102; 104 / 8 gives magnitude 10,
    // factor 1 gives 10.4 steps, factor 2 gives 5.2, so step 20 and the axis runs -20 to 120.
    const double room = low == high ? std::max(1.0, std::abs(low)) * 0.05 : (high - low) * 0.02;
    low -= room;
    high += room;
    const double magnitude = std::pow(10.0, std::floor(std::log10((high - low) / 8)));
    double step = magnitude;
    // Factor 10 always fits, since the magnitude exceeds a tenth of width / 8, so the loop ends
    // there at the latest.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if ((high - low) / step <= 8)
            break;
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at the axis's lower end, which is a multiple of step, so every tick lands on one.
    axis->setTickAnchor(std::floor(low / step) * step);
    axis->setTickInterval(step);
    axis->setLabelFormat("%.4g");
    return axis;
}

} // namespace

void WritePlot(const PlotData& plot, const std::string& path)
{
    // Installed before the application is made, so its start-up notes are dropped as well.
    const QtMessageHandler before = qInstallMessageHandler(Quiet);
    const std::unique_ptr<QApplication> application = ApplicationForDrawing();

    // The scene takes the chart, the chart its series and axes; scene is declared after
    // application, so it is destroyed first, while the application still exists.
    auto* chart = new QChart;
    chart->setTitle(QString::fromStdString(plot.Title));
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setAnimationOptions(QChart::NoAnimation);
    // Start at plus and minus infinity, so the first point sets both bounds.
    double xLow = std::numeric_limits<double>::infinity();
    double xHigh = -xLow;
    double yLow = xLow;
    double yHigh = -xLow;
    bool labelled = false;
    std::vector<QLineSeries*> lines;
    for (const PlotLine& line : plot.Lines) {
        auto* series = new QLineSeries;
        series->setName(QString::fromStdString(line.Label));
        series->setPointsVisible(true);
        for (const auto& [x, y] : line.Points) {
            series->append(x, y);
            xLow = std::min(xLow, x);
            xHigh = std::max(xHigh, x);
            yLow = std::min(yLow, y);
            yHigh = std::max(yHigh, y);
        }
        // The legend shows only when some line has a label; a single sweep gives all lines "" and
        // hides it.
        labelled = labelled || !line.Label.empty();
        chart->addSeries(series);
        lines.push_back(series);
    }
    QValueAxis* xAxis = Axis(QString::fromStdString(plot.XTitle), xLow, xHigh);
    QValueAxis* yAxis = Axis(QString::fromStdString(plot.YTitle), yLow, yHigh);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // Attached only after both axes are added to the chart, which attachAxis needs.
    for (QLineSeries* series : lines) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    chart->legend()->setVisible(labelled);
    chart->legend()->setAlignment(Qt::AlignRight);

    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(0, 0, Width, Height);
    // Lets pending layout events run, so the chart takes its new geometry before rendering.
    QCoreApplication::processEvents();

    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, Width, Height), QRectF(0, 0, Width, Height));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    // Encoding into memory first means a failed encode leaves no file at path.
    const bool drawn = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
    qInstallMessageHandler(before);
    if (!drawn)
        throw PlotError("Cannot write the plot to " + path);
    try {
        WriteWholeFile(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const WriteError& e) {
        throw PlotError("Cannot write the plot to " + path + ": " + e.what());
    }
}

} // namespace soliton
