#pragma once

#include <QGroupBox>

#include <optional>

struct ChainFigures;
struct KinkReading;
class QLabel;

// The kink tracker's reading: the net charge, the number of kinks and
// antikinks, the leading one's sign, position and fitted speed, that speed
// as a fraction of c0 and, while it is below c0, the energy a free kink of
// that speed carries beside the energy in the row.
class TrackerPanel : public QGroupBox {
public:
    explicit TrackerPanel(QWidget* parent = nullptr);

    // figures: those of the row, when it has any; rowEnergy: its total, J.
    void Show(const KinkReading& reading, const std::optional<ChainFigures>& figures, double rowEnergy);

    // Blank, as before a row.
    void Clear();

    // The text of the readout of the given name ("charge", "speed"), for tests.
    QString Text(const char* name) const;

private:
    QLabel* Add(const char* name, const QString& caption, const QString& tip);

    QLabel* charge;
    QLabel* crossings;
    QLabel* leading;
    QLabel* position;
    QLabel* speed;
    QLabel* fraction;
    QLabel* freeEnergy;
    QLabel* rowEnergy;
};
