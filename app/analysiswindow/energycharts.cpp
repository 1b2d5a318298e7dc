#include "analysiswindow/energycharts.h"

#include "analysis/energyhistory.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace soliton {

namespace {

const char* const SeriesNames[] = {"kinetic", "gravitational", "bands", "total", "relative change"};

const QString EnergiesTitle = QStringLiteral("Energies of the row");

QList<QPointF> Points(const BoundedSeries& series)
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(series.Points().size()));
    for (const SeriesPoint& p : series.Points())
        points.append(QPointF(p.Time, p.Value));
    return points;
}

// Round steps (1, 2 or 5 times a power of ten) for about five ticks over span.
double TickStep(double span)
{
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

// The axis spans [low, high] exactly, ticked at round values. The range and
// the interval change with fixed ticks: a range far wider than the last
// interval (one tick of a 10 x speed after a Reset) would otherwise be laid
// out with billions of dynamic ticks before the new interval arrives.
void Range(QValueAxis* axis, double low, double high)
{
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(low, high);
    axis->setTickAnchor(0);
    axis->setTickInterval(TickStep(high - low));
    axis->setTickType(QValueAxis::TicksDynamic);
}

// The axis spans [low, high] with a little room, or some room around a single
// value; [0, 1] without values.
void Span(QValueAxis* axis, double low, double high)
{
    if (!(std::isfinite(low) && std::isfinite(high)) || low > high) {
        Range(axis, 0, 1);
        return;
    }
    const double room = high > low ? 0.05 * (high - low) : std::max(1e-12, 0.05 * std::abs(high));
    Range(axis, low - room, high + room);
}

// Labels at whole multiples k of a round step over the axis's range, each
// formed from k times the step: the one at zero reads "0", never a rounding
// error such as -5.55112e-17 that ticks laid out by adding steps can show.
void LabelRoundValues(QCategoryAxis* axis)
{
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
    const double low = axis->min();
    const double high = axis->max();
    if (!(high > low))
        return;
    const double step = TickStep(high - low);
    axis->setStartValue(low);
    for (double k = std::ceil(low / step); k * step <= high; ++k)
        axis->append(k == 0 ? QStringLiteral("0") : QString::number(k * step, 'g', 3), k * step);
}

} // namespace

EnergyCharts::Plot EnergyCharts::MakePlot(const QString& title, const QString& valueTitle, QValueAxis* valueAxis)
{
    Plot plot;
    plot.chart = new QChart;
    plot.chart->setTitle(title);
    plot.chart->setAnimationOptions(QChart::NoAnimation);
    plot.chart->setMargins(QMargins(4, 4, 4, 4));
    plot.time = new QValueAxis;
    plot.time->setTitleText(QStringLiteral("time since the Reset (s)"));
    plot.time->setLabelFormat(QStringLiteral("%g"));
    plot.value = valueAxis ? valueAxis : new QValueAxis;
    plot.value->setTitleText(valueTitle);
    plot.value->setLabelFormat(QStringLiteral("%g"));
    plot.chart->addAxis(plot.time, Qt::AlignBottom);
    plot.chart->addAxis(plot.value, Qt::AlignLeft);
    return plot;
}

EnergyCharts::EnergyCharts(QWidget* parent) : QWidget(parent)
{
    energies = MakePlot(EnergiesTitle, QStringLiteral("energy (J)"));
    driftAxis = new QCategoryAxis;
    driftAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    drift = MakePlot(QStringLiteral("Relative change of the total since the drive ended"),
                     QStringLiteral("\u0394E / E"), driftAxis);
    for (int i = 0; i < 5; ++i) {
        series[i] = new QLineSeries;
        series[i]->setName(QString::fromLatin1(SeriesNames[i]));
        Plot& plot = i < 4 ? energies : drift;
        plot.chart->addSeries(series[i]);
        series[i]->attachAxis(plot.time);
        series[i]->attachAxis(plot.value);
    }
    drift.chart->legend()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QChart* chart : {energies.chart, drift.chart}) {
        auto* view = new QChartView(chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(chart == energies.chart ? 240 : 170);
        layout->addWidget(view, chart == energies.chart ? 3 : 2);
    }
}

const QLineSeries* EnergyCharts::Series(int index) const
{
    return series[index];
}

void EnergyCharts::Show(const EnergyHistory& history)
{
    const BoundedSeries* sources[] = {&history.Kinetic(), &history.Potential(), &history.Spring(), &history.Total(),
                                      &history.Drift()};
    double energyLow = std::numeric_limits<double>::infinity();
    double energyHigh = -energyLow;
    double driftLow = energyLow;
    double driftHigh = -energyLow;
    for (int i = 0; i < 5; ++i) {
        series[i]->replace(Points(*sources[i]));
        for (const SeriesPoint& p : sources[i]->Points()) {
            double& low = i < 4 ? energyLow : driftLow;
            double& high = i < 4 ? energyHigh : driftHigh;
            low = std::min(low, p.Value);
            high = std::max(high, p.Value);
        }
    }
    const auto& total = history.Total().Points();
    const double end = total.empty() ? 1 : std::max(total.back().Time, 1e-3);
    for (QValueAxis* axis : {energies.time, drift.time})
        Range(axis, 0, end);
    Span(energies.value, std::min(energyLow, 0.0), energyHigh);
    Span(drift.value, driftLow, driftHigh);
    LabelRoundValues(driftAxis);
}

QStringList EnergyCharts::DriftLabels() const
{
    return driftAxis->categoriesLabels();
}

void EnergyCharts::ShowScheme(const std::optional<Scheme>& scheme)
{
    energies.chart->setTitle(scheme ? EnergiesTitle + QStringLiteral(", stepped with %1 and the %2 drive")
                                                          .arg(QLatin1String(IntegratorName(scheme->Method)),
                                                               QLatin1String(DriveName(scheme->DriveMode)))
                                    : EnergiesTitle);
}

QString EnergyCharts::Title() const
{
    return energies.chart->title();
}

} // namespace soliton
