#include "analysiswindow/spacetimeview.h"

#include "analysis/colourmap.h"
#include "analysis/spacetimemap.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace soliton {

namespace {

// Room around the map for the axes and the colour bar, px.
constexpr int LeftMargin = 56;
constexpr int RightMargin = 78;
constexpr int TopMargin = 16;
constexpr int BottomMargin = 38;
constexpr int BarWidth = 14;

// Simulated seconds the map's height stands for at least.
constexpr double MinimumSpan = 12;

const QColor FrontColour(255, 215, 0);

// Round steps (1, 2 or 5 times a power of ten) for about count ticks over span.
double TickStep(double span, int count)
{
    if (!(span > 0))
        return 1;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

QString Number(double value, double step)
{
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 6);
    return QString::number(value, 'f', decimals);
}

} // namespace

SpaceTimeView::SpaceTimeView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(360, 240);
}

QSize SpaceTimeView::sizeHint() const
{
    return {720, 420};
}

void SpaceTimeView::SetMap(const SpaceTimeMap* newMap, double newSpacing)
{
    map = newMap;
    spacing = newSpacing;
    update();
}

void SpaceTimeView::SetFront(std::int32_t newFront)
{
    front = newFront;
    update();
}

void SpaceTimeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect area = rect().adjusted(LeftMargin, TopMargin, -RightMargin, -BottomMargin);
    if (area.width() < 10 || area.height() < 10)
        return;
    // Not yet filled: the window's own colour, which no angle has (black is
    // near the colour of pi).
    painter.fillRect(area, palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    // The colour bar: 0 at the bottom, a whole turn at the top.
    const QRect bar(area.right() + 12, area.top(), BarWidth, area.height());
    const auto& colours = CyclicPalette();
    for (int y = 0; y < bar.height(); ++y) {
        const int entry = std::min(PaletteSize - 1, (bar.height() - 1 - y) * PaletteSize / bar.height());
        painter.setPen(QColor::fromRgb(colours[entry]));
        painter.drawLine(bar.left(), bar.top() + y, bar.right(), bar.top() + y);
    }
    painter.setPen(palette().windowText().color());
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QFontMetrics metrics = painter.fontMetrics();
    const char* const turns[] = {"0", "\u03c0/2", "\u03c0", "3\u03c0/2", "2\u03c0"};
    for (int q = 0; q <= 4; ++q) {
        const int y = bar.bottom() - q * (bar.height() - 1) / 4;
        painter.drawLine(bar.right(), y, bar.right() + 3, y);
        painter.drawText(bar.right() + 5, y + metrics.ascent() / 2, QString::fromUtf8(turns[q]));
    }
    painter.save();
    painter.translate(width() - 4, area.center().y());
    painter.rotate(-90);
    const QString barTitle = QStringLiteral("angle \u03c6 mod 2\u03c0 (rad)");
    painter.drawText(-metrics.horizontalAdvance(barTitle) / 2, 0, barTitle);
    painter.restore();

    const QString xTitle = QStringLiteral("position along the row (m)");
    painter.drawText(area.center().x() - metrics.horizontalAdvance(xTitle) / 2, height() - 4, xTitle);
    painter.save();
    painter.translate(metrics.height(), area.center().y());
    painter.rotate(-90);
    const QString yTitle = QStringLiteral("simulated time (s), newest at the top");
    painter.drawText(-metrics.horizontalAdvance(yTitle) / 2, 0, yTitle);
    painter.restore();

    if (!map || map->Lines() == 0) {
        painter.setPen(Qt::white);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("No row yet: press Reset, Start or Step"));
        return;
    }

    const int columns = map->Binning().Columns();
    const std::int32_t capacity = map->Capacity();
    const std::int64_t newest = map->NewestSlot();
    const std::int64_t oldest = map->OldestSlot();
    const double slot = map->SlotDuration();
    // The height stands for the time held, at least MinimumSpan, so that a
    // young run fills the map and an old one scrolls.
    const std::int64_t shown =
        std::max<std::int64_t>(map->Lines(), std::min<std::int64_t>(capacity, std::llround(MinimumSpan / slot)));
    const double perSlot = static_cast<double>(area.height()) / static_cast<double>(shown);

    // The ring in place, in at most two pieces of consecutive lines; each is
    // drawn flipped so that later slots stand higher.
    const QImage ring(reinterpret_cast<const uchar*>(map->Ring()), columns, capacity, columns * 4,
                      QImage::Format_RGB32);
    std::int64_t first = oldest;
    while (first <= newest) {
        const std::int32_t line = map->RingLine(first);
        const std::int64_t last = std::min<std::int64_t>(newest, first + (capacity - line) - 1);
        const double bottom = area.top() + (newest - first + 1) * perSlot;
        const double height = (last - first + 1) * perSlot;
        painter.save();
        painter.translate(0, bottom);
        painter.scale(1, -1);
        painter.drawImage(QRectF(area.left(), 0, area.width(), height), ring,
                          QRectF(0, line, columns, static_cast<double>(last - first + 1)));
        painter.restore();
        first = last + 1;
    }

    painter.setPen(palette().windowText().color());
    painter.drawRect(area.adjusted(0, 0, -1, -1));

    // Position axis: pendulum i stands at i x spacing, in the middle of its
    // share of the width.
    const std::int32_t pendulums = map->Binning().Pendulums();
    const auto xOf = [&](double pendulum) { return area.left() + (pendulum + 0.5) / pendulums * area.width(); };
    const double length = (pendulums - 1) * spacing;
    const double xStep = TickStep(length, 8);
    for (double x = 0; x <= length + 1e-9 * xStep; x += xStep) {
        const double px = xOf(spacing > 0 ? x / spacing : 0);
        painter.drawLine(QPointF(px, area.bottom()), QPointF(px, area.bottom() + 4));
        const QString text = Number(x, xStep);
        painter.drawText(QPointF(px - metrics.horizontalAdvance(text) / 2.0, area.bottom() + 5 + metrics.ascent()),
                         text);
    }

    // Time axis: slot s at the middle of its band.
    const double newestTime = newest * slot;
    const double span = shown * slot;
    const double tStep = TickStep(span, 8);
    for (double t = std::ceil((newestTime - span) / tStep) * tStep; t <= newestTime + 1e-9; t += tStep) {
        if (t < 0)
            continue;
        const double py = area.top() + (newestTime - t + slot / 2) / slot * perSlot;
        if (py > area.bottom())
            continue;
        painter.drawLine(QPointF(area.left() - 4, py), QPointF(area.left(), py));
        const QString text = Number(t, tStep);
        painter.drawText(QPointF(area.left() - 6 - metrics.horizontalAdvance(text), py + metrics.ascent() / 2.0),
                         text);
    }

    // The front pendulum: a yellow marker above the newest line.
    const double fx = xOf(std::clamp(front, 0, pendulums - 1));
    QPainterPath marker;
    marker.moveTo(fx - 6, area.top() - 12);
    marker.lineTo(fx + 6, area.top() - 12);
    marker.lineTo(fx, area.top() - 1);
    marker.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(marker, FrontColour);
    painter.setPen(Qt::black);
    painter.drawPath(marker);
}

} // namespace soliton
