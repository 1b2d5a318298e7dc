#pragma once

#include <QWidget>

class EnergyHistory;
class QChart;
class QLineSeries;
class QValueAxis;

// The energies of the row against time since the Reset (kinetic,
// gravitational potential, bands and their total), and below them the
// relative change of the total since the drive ended, drawn with Qt Charts
// from a bounded history.
class EnergyCharts : public QWidget {
public:
    explicit EnergyCharts(QWidget* parent = nullptr);

    // Shows history; every series is replaced by its points.
    void Show(const EnergyHistory& history);

    // The series as shown, for tests: kinetic, potential, bands, total, drift.
    const QLineSeries* Series(int index) const;

private:
    struct Plot {
        QChart* chart;
        QValueAxis* time;
        QValueAxis* value;
    };

    static Plot MakePlot(const QString& title, const QString& valueTitle);

    Plot energies;
    Plot drift;
    QLineSeries* series[5];
};
