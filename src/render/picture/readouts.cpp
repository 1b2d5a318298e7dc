/*
 * Gathers the time, the energies and the front pendulum from the engine in one call, and paints
 * the time and energies as four lines in a pale box at the frame's top left. The painting reads
 * only the gathered values, so the engine is not touched while drawing.
 */
#include "picture/readouts.h"

#include "model/engine.h"
#include "text/numbertext.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>

#include <cmath>

namespace soliton {

namespace {

QString Readout(long double quantity, char separator)
{
    return QString::fromStdString(FormatReadout(quantity, separator));
}

// Rounds half away from zero: 13 px at size 1.5 is 19.5, which becomes 20.
int Scaled(int pixels, double size)
{
    return static_cast<int>(std::lround(pixels * size));
}

} // namespace

RowReadouts ReadRow(Engine& chain)
{
    RowReadouts readouts;
    readouts.Front = chain.FindFront();
    readouts.Time = chain.Time();
    readouts.Kinetic = chain.KineticEnergy();
    readouts.Potential = chain.PotentialEnergy();
    readouts.Spring = chain.SpringEnergy();
    return readouts;
}

void DrawReadoutsCorner(QImage& frame, const RowReadouts& readouts, char separator, double size)
{
    const QString text = QObject::tr("t = %1 s\nkinetic %2 J\npotential %3 J\nsprings %4 J")
                             .arg(Readout(readouts.Time, separator), Readout(readouts.Kinetic, separator),
                                  Readout(readouts.Potential, separator), Readout(readouts.Spring, separator));
    QPainter painter(&frame);
    QFont font = painter.font();
    font.setPixelSize(Scaled(13, size));
    painter.setFont(font);
    const int margin = Scaled(8, size);
    const int padX = Scaled(4, size);
    const int padY = Scaled(2, size);
    // Measures the text laid from the margin within a 400 × 200 area at scale, then widens that
    // box by the padding on every side.
    const QRect box = painter
                          .boundingRect(QRect(margin, margin, Scaled(400, size), Scaled(200, size)),
                                        Qt::AlignLeft | Qt::AlignTop, text)
                          .adjusted(-padX, -padY, padX, padY);
    // Alpha 210 of 255 lets the row show faintly through the box.
    painter.fillRect(box, QColor(255, 255, 255, 210));
    painter.setPen(Qt::black);
    // Shrinking the box back by the padding puts the text where boundingRect measured it.
    painter.drawText(box.adjusted(padX, padY, -padX, -padY), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace soliton
