/*
 * Builds the tracker's group box as a form of caption and value label pairs and fills the values
 * from a kink reading. The constructor adds each row through Add, which gives the value label an
 * object name that Text later finds it by, then blanks every value with Clear. Show rewrites all
 * eight values on each call, falling back to "-" wherever the reading or the figures lack what a
 * value needs.
 */
#include "analysiswindow/trackerpanel.h"

#include "analysis/discretekink.h"
#include "analysis/kinktracker.h"
#include "analysis/theory.h"

#include <QFormLayout>
#include <QLabel>

#include <cmath>

namespace soliton {

TrackerPanel::TrackerPanel(QWidget* parent) : QGroupBox(QStringLiteral("Kink tracker"), parent)
{
    // The layout installs itself on the box; Add reaches it through layout(), so it must exist
    // before the first Add.
    new QFormLayout(this);
    charge = Add("charge", QStringLiteral("Net charge"),
                 QStringLiteral("Whole turns the unwrapped row falls from the first pendulum to the last: "
                                "kinks (+1) less antikinks (-1)"));
    crossings = Add("crossings", QStringLiteral("Kinks and antikinks"),
                    QStringLiteral("Places where the unwrapped row passes through \u03c0 + 2\u03c0j"));
    leading = Add("leading", QStringLiteral("Leading"), QStringLiteral("The crossing furthest down the row"));
    position = Add("position", QStringLiteral("Position"),
                   QStringLiteral("Of the leading kink along the row, by linear interpolation [m]"));
    speed = Add("speed", QStringLiteral("Speed"),
                QStringLiteral("Of the leading kink, least-squares fit over the last 0.5 s [m/s]"));
    fraction = Add("fraction", QStringLiteral("Speed / c0"), QStringLiteral("v / c0"));
    freeEnergy = Add("freeEnergy", QStringLiteral("Free discrete kink, \u03b3\u00b7E_s"),
                     QStringLiteral("The energy a free kink of the row moving at that speed carries, "
                                    "\u03b3\u00b7E_s = E_s / sqrt(1 - v\u00b2/c0\u00b2), while |v| < c0, with E_s "
                                    "the energy of the row's own static kink (not the continuum's E0) [J]"));
    rowEnergy = Add("rowEnergy", QStringLiteral("Energy in the row"),
                    QStringLiteral("Kinetic + gravitational + bands [J]"));
    // Every readout starts as "-" until the first Show.
    Clear();
}

QLabel* TrackerPanel::Add(const char* name, const QString& caption, const QString& tip)
{
    auto* value = new QLabel(this);
    // Only the value label is named, so Text finds the value and never the caption.
    value->setObjectName(QString::fromLatin1(name));
    value->setToolTip(tip);
    auto* label = new QLabel(caption, this);
    label->setToolTip(tip);
    static_cast<QFormLayout*>(layout())->addRow(label, value);
    return value;
}

void TrackerPanel::Clear()
{
    for (QLabel* label : {charge, crossings, leading, position, speed, fraction, freeEnergy, rowEnergy})
        label->setText(QStringLiteral("-"));
}

void TrackerPanel::Show(const KinkReading& reading, const std::optional<ChainFigures>& figures,
                        const std::optional<DiscreteKinkFigures>& discrete, double energy)
{
    // Zero is shown without a sign; otherwise %+d gives "+2" or "-1".
    charge->setText(reading.NetCharge == 0 ? QStringLiteral("0") : QString::asprintf("%+d", reading.NetCharge));
    crossings->setText(QString::number(reading.Crossings));
    leading->setText(!reading.Charge       ? QStringLiteral("none")
                     : *reading.Charge > 0 ? QStringLiteral("kink (+1)")
                                           : QStringLiteral("antikink (-1)"));
    position->setText(reading.Position ? QString::asprintf("%.3f m", *reading.Position) : QStringLiteral("-"));
    speed->setText(reading.Speed ? QString::asprintf("%+.3f m/s", *reading.Speed) : QStringLiteral("-"));
    // The fraction and the free-kink energy both need a fitted speed and the continuum's figures.
    const bool withFigures = reading.Speed && figures;
    // For example, a speed of 0.5 m/s with a WaveSpeed of 2 m/s shows "+0.250".
    fraction->setText(withFigures ? QString::asprintf("%+.3f", *reading.Speed / figures->WaveSpeed)
                                  : QStringLiteral("-"));
    // NAN marks a missing input, and any non-finite value, whether NAN or returned by
    // MovingDiscreteKinkEnergy, is shown as "-".
    const double free = withFigures && discrete ? MovingDiscreteKinkEnergy(*discrete, *figures, *reading.Speed) : NAN;
    freeEnergy->setText(std::isfinite(free) ? QString::asprintf("%.3f J", free) : QStringLiteral("-"));
    rowEnergy->setText(QString::asprintf("%.3f J", energy));
}

QString TrackerPanel::Text(const char* name) const
{
    // An unknown name yields a null QString rather than a failure.
    const QLabel* label = findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

} // namespace soliton
