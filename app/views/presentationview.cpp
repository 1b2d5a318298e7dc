/*
 * Draws the row in a window of its own for presenting: the axis, the pendulums, their tip line, a
 * scale bar and large readouts, optionally moving with a tracked kink. It copies the angles from
 * the form's Engine on each reset, advance and edit, and it feeds the KinkTracker both those
 * copies and the finer TickSamples. MappingNow turns metres into pixels from the current size and
 * follow state, and both paintEvent and TipAt rely on it. Escape closes the window unless the hand
 * grip is held, in which case the key goes on to the main picture.
 */
#include "views/presentationview.h"

#include "analysis/theory.h"
#include "model/engine.h"
#include "text/numbertext.h"
#include "form/decimalseparator.h"
#include "form/hand/handgrip.h"
#include "form/imageview.h"
#include "form/chainform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace soliton {

namespace {

// Pendulums shown across the view while it follows a kink.
constexpr double FollowedPendulums = 20;

// Below this spacing of the pendulums in pixels only the line of tips is drawn.
constexpr double DensePixels = 4;

// The share of the height the row's arms take above and below the axis.
constexpr double ArmShare = 0.3;

QString Readout(long double value)
{
    return QString::fromStdString(FormatReadout(value, DecimalSeparator()));
}

// A round length (1, 2 or 5 times a power of ten) about a sixth of span, m.
double ScaleBarLength(double span)
{
    // Keeps the largest of 1, 2 and 5 times the power of ten that is not above span / 6. A 7 m
    // span gives 1.17, so the bar is 1 m. A 40 m span gives 6.67, so the bar is 5 m.
    const double raw = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double length = power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power <= raw)
            length = factor * power;
    return length;
}

double TrackerSpeedLimit(const ChainParams& params)
{
    try {
        // The tracker is limited to twice the wave speed c0. A row with no wave speed throws, and
        // the tracker is then given no limit.
        return 2 * CharacteristicFigures(params).WaveSpeed;
    } catch (const std::invalid_argument&) {
        return std::numeric_limits<double>::infinity();
    }
}

} // namespace

PresentationView::PresentationView(ChainForm& owner, QWidget* parent) : QWidget(parent, Qt::Window), form(owner)
{
    setObjectName(QStringLiteral("PresentationView"));
    setWindowTitle(tr("Presentation — %1").arg(QString::fromLatin1(ProgramName)));
    // paintEvent fills the whole rect white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    connect(&form, &ChainForm::ChainReset, this, &PresentationView::Restart);
    connect(&form, &ChainForm::Sampled, this, &PresentationView::TakeSample);
    connect(&form, &ChainForm::ChainAdvanced, this, &PresentationView::Take);
    connect(&form, &ChainForm::ChainEdited, this, &PresentationView::Take);
    // Called once here so the view starts from the row the form already holds.
    Restart();
}

void PresentationView::SetFollow(bool on)
{
    follow = on;
    update();
}

bool PresentationView::Following() const
{
    return follow;
}

void PresentationView::Restart()
{
    const Engine& chain = form.Chain();
    // Each reset starts a new tracker, so readings never mix two rows. An empty row gets no speed
    // limit.
    tracker = KinkTracker(chain.Count() > 0 ? TrackerSpeedLimit(chain.Params()) : std::numeric_limits<double>::infinity(),
                          chain.CurrentEnds().Ring);
    // Clears the last kink position and speed, so neither the follow mode nor the readout uses the
    // old row's kink.
    reading = {};
    angles.clear();
    if (chain.Count() > 0)
        Take();
    update();
}

void PresentationView::Take()
{
    const Engine& chain = form.Chain();
    if (chain.Count() == 0)
        return;
    angles.resize(static_cast<std::size_t>(chain.Count()));
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i] = static_cast<double>(chain.Angle(static_cast<std::int32_t>(i)));
    spacing = static_cast<double>(chain.Params().Spacing);
    arm = static_cast<double>(chain.Params().ArmLength);
    // The form's readouts are taken, but the front pendulum is read from the chain itself.
    readouts = form.ShownReadouts();
    readouts.Front = chain.Front();
    // Edits also reach this point, so the tracker sees the row as it is just after a kink is
    // inserted.
    reading = tracker.Add(static_cast<double>(chain.Time()), angles, spacing);
    update();
}

// Samples only refine the tracker: the drawn angles and readouts stay those of the last Take, and
// nothing is repainted.
void PresentationView::TakeSample(const TickSample& sample)
{
    if (sample.Angles.empty())
        return;
    reading = tracker.Add(static_cast<double>(sample.Readouts.Time), sample.Angles,
                          static_cast<double>(form.Chain().Params().Spacing));
}

PresentationView::Mapping PresentationView::MappingNow() const
{
    Mapping mapping;
    // Below the readouts, with room for the scale bar underneath.
    mapping.Axis = height() * 0.56;
    const double margin = width() * 0.04;
    // At least two pendulums are counted, so a one-pendulum row still spans one spacing. The 1e-9
    // floors keep an empty span or arm from dividing by zero.
    const double length = std::max(spacing * static_cast<double>(std::max<std::size_t>(angles.size(), 2) - 1), 1e-9);
    const double byHeight = height() * ArmShare / std::max(arm, 1e-9);
    if (follow && reading.Position) {
        // The scale fits FollowedPendulums spacings across the width, and byHeight still caps it.
        // Left puts the kink at the centre: width 1000 px and spacing 0.05 m give 1000 px/m, so a
        // kink at 3 m gives Left 2.5 m.
        mapping.Scale = std::min(width() / (FollowedPendulums * std::max(spacing, 1e-9)), byHeight);
        mapping.Left = *reading.Position - width() / 2.0 / mapping.Scale;
    } else {
        // The scale fits the whole row inside the margins, and the negative Left centres it. With
        // width 1000 px and a 1.9 m row, the scale is about 484 px/m and Left about −0.083 m.
        mapping.Scale = std::min((width() - 2 * margin) / length, byHeight);
        mapping.Left = -(width() - length * mapping.Scale) / 2.0 / mapping.Scale;
    }
    return mapping;
}

double PresentationView::PixelsPerMetre() const
{
    return MappingNow().Scale;
}

QPointF PresentationView::TipAt(std::int32_t i) const
{
    const Mapping m = MappingNow();
    const double phi = angles.at(static_cast<std::size_t>(i));
    // Screen y grows downwards, so angle 0 hangs the tip one arm below the axis and π lifts it
    // above.
    return {(i * spacing - m.Left) * m.Scale, m.Axis + std::cos(phi) * arm * m.Scale};
}

void PresentationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    const int textSize = std::max(14, height() / 30);
    font.setPixelSize(textSize);
    painter.setFont(font);
    // Until the first row is taken there is nothing to map, so only a hint is drawn.
    if (angles.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, tr("No row yet: press Reset, Start or Step"));
        return;
    }

    const Mapping m = MappingNow();
    const double unit = std::max(1.0, height() / 450.0); // the main picture's pixel, scaled
    painter.setPen(QPen(Qt::blue, 2 * unit));
    painter.drawLine(QPointF(0, m.Axis), QPointF(width(), m.Axis));

    const auto n = static_cast<std::int32_t>(angles.size());
    // With 0.05 m spacing at 60 px/m the pendulums are 3 px apart, so dense is true and only the
    // tip line is drawn.
    const bool dense = spacing * m.Scale < DensePixels;
    // Only the pendulums in view, and one beyond each side for the bands.
    const auto first = std::clamp<std::int32_t>(static_cast<std::int32_t>(std::floor(m.Left / spacing)) - 1, 0, n - 1);
    const auto last = std::clamp<std::int32_t>(
        static_cast<std::int32_t>(std::ceil((m.Left + width() / m.Scale) / spacing)) + 1, 0, n - 1);
    // The bobs grow with their spacing but stay between 2 px and 5 units. Since unit is at least
    // 1, that range is never empty.
    const double radius = std::clamp(spacing * m.Scale * 0.3, 2.0, 5.0 * unit);

    QPainterPath bands;
    bands.moveTo(TipAt(first));
    for (std::int32_t i = first + 1; i <= last; ++i)
        bands.lineTo(TipAt(i));
    if (!dense) {
        painter.setPen(QPen(Qt::black, unit));
        painter.setBrush(Qt::red);
        for (std::int32_t i = first; i <= last; ++i) {
            const QPointF tip = TipAt(i);
            painter.drawLine(QPointF(tip.x(), m.Axis), tip);
            painter.drawEllipse(tip, radius, radius);
        }
    }
    painter.setPen(QPen(Qt::black, unit));
    painter.setBrush(Qt::NoBrush);
    // The tip line is drawn after the bobs, so it lies on top of them.
    painter.drawPath(bands);
    // Only a Front that indexes a pendulum of the row is highlighted, drawn at least 3 units in
    // size so it stands out when the row is dense.
    if (readouts.Front >= 0 && readouts.Front < n) {
        const QPointF tip = TipAt(readouts.Front);
        painter.setBrush(Qt::yellow);
        painter.drawLine(QPointF(tip.x(), m.Axis), tip);
        painter.drawEllipse(tip, std::max(radius, 3 * unit), std::max(radius, 3 * unit));
    }

    // The scale bar, bottom left.
    const double visible = width() / m.Scale;
    // The bar's length is chosen from the metres visible across the width, so it rescales as the
    // view zooms or follows.
    const double bar = ScaleBarLength(visible);
    const QPointF barStart(width() * 0.04, height() * 0.9);
    const QPointF barEnd = barStart + QPointF(bar * m.Scale, 0);
    painter.setPen(QPen(Qt::black, 2 * unit));
    painter.drawLine(barStart, barEnd);
    painter.drawLine(barStart - QPointF(0, 6 * unit), barStart + QPointF(0, 6 * unit));
    painter.drawLine(barEnd - QPointF(0, 6 * unit), barEnd + QPointF(0, 6 * unit));
    painter.drawText(QRectF(barStart.x(), barStart.y() + 8 * unit, width() / 2.0, textSize * 1.5),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("%1 m").arg(bar, 0, 'g', 3));

    // The readouts, top left, large.
    QStringList lines;
    lines << tr("Time %1 s").arg(Readout(readouts.Time));
    lines << tr("Kinetic %1 J   Potential %2 J   Springs %3 J")
                 .arg(Readout(readouts.Kinetic), Readout(readouts.Potential), Readout(readouts.Spring));
    // The kink speed line appears only while the tracker reports a speed.
    if (reading.Speed)
        lines << tr("Kink speed %1 m/s").arg(Readout(*reading.Speed));
    font.setPixelSize(std::max(18, height() / 22));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(width() * 0.04, height() * 0.03, width() * 0.92, height() * 0.3),
                     Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
}

void PresentationView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // While the hand is held, Escape is sent to the main picture as the hand's own key, and the
    // window stays open.
    if (form.Grip && form.Grip->Held()) {
        // The hand's own Escape, as on the main picture.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form.Image1, &escape);
        return;
    }
    close();
}

} // namespace soliton
