#pragma once

#include "model/scheme.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QCategoryAxis;
class QChart;
class QLineSeries;
class QValueAxis;

namespace soliton {

class EnergyHistory;

// The energies of the row against time since the Reset (kinetic,
// gravitational potential, bands and their total), and below them the
// relative change of the total since the drive ended, drawn with Qt Charts
// from a bounded history.
class EnergyCharts : public QWidget {
public:
    explicit EnergyCharts(QWidget* parent = nullptr);

    // Shows history; every series is replaced by its points.
    void Show(const EnergyHistory& history);

    // Names in the title the integrator and drive the row shown is stepped
    // with, so that the charts, saved, say how they were made; none: no row.
    void ShowScheme(const std::optional<Scheme>& scheme);

    // The title of the energies' chart, for tests.
    QString Title() const;

    // The series as shown, for tests: kinetic, potential, bands, total, drift.
    const QLineSeries* Series(int index) const;

    // The labels of the relative change's axis, lowest first, for tests.
    QStringList DriftLabels() const;

private:
    struct Plot {
        QChart* chart;
        QValueAxis* time;
        QValueAxis* value;
    };

    // valueAxis: the value axis to use, made here when none is given.
    static Plot MakePlot(const QString& title, const QString& valueTitle, QValueAxis* valueAxis = nullptr);

    Plot energies;
    Plot drift;
    QCategoryAxis* driftAxis; // drift.value, labelled at round values
    QLineSeries* series[5];
};

} // namespace soliton
