#include "ui/drawchain.h"

#include "model/chain.h"
#include "ui/decimalseparator.h"
#include "model/engine.h"
#include "ui/imageview.h"
#include "text/numbertext.h"
#include "ui/rowpixels.h"
#include "ui/unit1.h"
#include "ui/view/drawnrow.h"
#include "ui/view/rowview.h"
#include "ui/view/viewedrow.h"

#include <QLabel>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

// Whether a figure spanning the columns left ... right lies wholly beside an
// image of the given width, with a pixel to spare for the pen. A long row
// reaches far beyond the image; its figures there would paint nothing, so they
// are not handed to the canvas at all. Their coordinates are still formed, so
// that a coordinate that cannot be formed fails wherever it lies.
bool BesideImage(std::int64_t left, std::int64_t right, std::int32_t width)
{
    return right + 1 < 0 || left - 1 >= width;
}

// The height of the tip of pendulum i with the axis at h: the held pendulum's
// at the pointer's angle.
std::int32_t ShownTipY(std::int32_t i, std::int32_t h, const std::optional<HeldPendulum>& held)
{
    return held && held->Index == i ? TipYAt(held->Angle, h) : TipY(i, h);
}

// The stroke from the axis at height h to the tip of pendulum i, and a disk 10
// pixels across centred on the tip, filled with the current brush.
void DrawPendulum(Canvas& canvas, std::int32_t i, std::int32_t h, std::int32_t width,
                  const std::optional<HeldPendulum>& held)
{
    const std::int32_t x = PendulumX(i);
    const std::int32_t y = ShownTipY(i, h, held);
    if (BesideImage(std::int64_t{x} - 5, std::int64_t{x} + 5, width))
        return;
    canvas.MoveTo(x, h);
    canvas.LineTo(x, y);
    canvas.Ellipse(WrappingAdd(x, -5), WrappingAdd(y, -5), WrappingAdd(x, 5), WrappingAdd(y, 5));
}

// Sets the caption to prefix, the quantity rounded to four decimals, suffix;
// the label keeps its height and takes the width of its text.
void ShowReadout(QLabel* label, const char* prefix, long double quantity, const char* suffix)
{
    label->setText(QString::fromLatin1(prefix) + QString::fromStdString(FormatReadout(quantity, DecimalSeparator()))
                   + QString::fromLatin1(suffix));
    label->resize(label->sizeHint().width(), label->height());
}

// What holds the ends of a row that are not the reference's, at the typed
// scale: a fixed end as a bracket, 2 pixels wide, opening towards the row
// around its axis point; a ring's closing band as the two halves of a band
// leaving the last tip one spacing onwards towards the first tip's height and
// reaching the first tip from one spacing before it at the last tip's height.
void DrawEnds(Canvas& canvas, const Ends& ends, std::int32_t count, std::int32_t h, std::int32_t width,
              const std::optional<HeldPendulum>& held)
{
    if (ends == DefaultEnds)
        return;
    const std::int32_t last = count - 1;
    if (ends.Ring) {
        const std::int32_t spacing = PendulumX(1) - PendulumX(0);
        const std::int32_t xFirst = PendulumX(0);
        const std::int32_t yFirst = ShownTipY(0, h, held);
        const std::int32_t xLast = PendulumX(last);
        const std::int32_t yLast = ShownTipY(last, h, held);
        canvas.SetPenColor(Qt::darkGray);
        if (!BesideImage(std::int64_t{xLast}, std::int64_t{xLast} + spacing, width)) {
            canvas.MoveTo(xLast, yLast);
            canvas.LineTo(WrappingAdd(xLast, spacing), (yLast + yFirst) / 2);
        }
        if (!BesideImage(std::int64_t{xFirst} - spacing, std::int64_t{xFirst}, width)) {
            canvas.MoveTo(WrappingAdd(xFirst, -spacing), (yLast + yFirst) / 2);
            canvas.LineTo(xFirst, yFirst);
        }
        canvas.SetPenColor(Qt::black);
        return;
    }
    canvas.SetPenWidth(2);
    for (std::int32_t i : {0, last}) {
        if (!HeldAtRest(ends, i, count))
            continue;
        const std::int32_t x = PendulumX(i);
        // The bracket's back stands beside the axis point, away from the row.
        const std::int32_t back = i == 0 ? -7 : 7;
        if (BesideImage(std::int64_t{x} - 7, std::int64_t{x} + 7, width))
            continue;
        canvas.MoveTo(x, WrappingAdd(h, -7));
        canvas.LineTo(WrappingAdd(x, back), WrappingAdd(h, -7));
        canvas.LineTo(WrappingAdd(x, back), WrappingAdd(h, 7));
        canvas.LineTo(x, WrappingAdd(h, 7));
    }
    canvas.SetPenWidth(1);
}

// The row at the typed scale: pendulum i at column PendulumX(i), its tip at
// TipY(i, h), with the axis at h, the held pendulum's tip at the pointer's
// angle. The front is found after the disks unless it is known.
void DrawTypedRow(Canvas& canvas, std::int32_t width, std::int32_t h, std::optional<std::int32_t> front,
                  const std::optional<HeldPendulum>& held)
{
    canvas.SetPenColor(Qt::blue);
    canvas.SetPenWidth(2);
    canvas.MoveTo(0, h);
    canvas.LineTo(width, h);

    canvas.SetPenWidth(1);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::red);
    Engine& chain = Form1->Chain();
    const std::int32_t count = chain.Count();
    for (std::int32_t i = 0; i < count; ++i)
        DrawPendulum(canvas, i, h, width, held);

    canvas.SetBrushColor(Qt::yellow);
    DrawPendulum(canvas, front ? *front : chain.FindFront(), h, width, held);

    canvas.SetBrushColor(Qt::white);
    // Each tip is the far end of one band and the near end of the next, so
    // its coordinates are formed once here.
    std::int32_t x1 = PendulumX(0);
    std::int32_t y1 = ShownTipY(0, h, held);
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        const std::int32_t x2 = PendulumX(i + 1);
        const std::int32_t y2 = ShownTipY(i + 1, h, held);
        if (!BesideImage(std::min(x1, x2), std::max(x1, x2), width)) {
            canvas.MoveTo(x1, y1);
            canvas.LineTo(x2, y2);
        }
        x1 = x2;
        y1 = y2;
    }
    DrawEnds(canvas, chain.CurrentEnds(), count, h, width, held);
}

// The picture of the row through the image's view; the front is found while
// drawing unless it is known.
void DrawPicture(std::optional<std::int32_t> front)
{
    Engine& chain = Form1->Chain();
    if (chain.Count() == 0)
        throw std::logic_error("DrawChain needs a chain");

    ImageView& image = *Form1->Image1;
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    Canvas& canvas = image.GetCanvas();

    // The outline lies outside the image; the white fill covers all of it.
    canvas.ResetPenAndBrush();
    canvas.Rectangle(-1, -1, width + 2, height + 2);

    RowView& view = image.View();
    const ChainParams& params = chain.Params();
    view.Follow({chain.Count(), params.Spacing, params.ArmLength, params.Scale}, width, height);
    DrawnRow& drawn = image.Drawn();
    RecordRow(drawn, chain, view.Mapping(), width, image.Held());
    if (view.GetMode() == RowView::Mode::Typed)
        DrawTypedRow(canvas, width, height / 2, front, drawn.Held);
    else
        DrawViewedRow(canvas, chain, drawn, width, front);
}

} // namespace

namespace {

// What the last drawing showed.
RowReadouts shown;

} // namespace

void DrawChain()
{
    DrawPicture(std::nullopt);
    const Engine& chain = Form1->Chain();
    // Each readout is formed just before its caption is set, so that a fault
    // leaves the captions already set.
    RowReadouts readouts;
    readouts.Front = chain.Front();
    readouts.Time = chain.Time();
    ShowReadout(Form1->LabelTime, "Time : ", readouts.Time, " s");
    readouts.Kinetic = chain.KineticEnergy();
    ShowReadout(Form1->LabelEnergy, "Kinetic Energy : ", readouts.Kinetic, " J");
    readouts.Potential = chain.PotentialEnergy();
    ShowReadout(Form1->LabelPotentialEnergy, "Potential Energy : ", readouts.Potential, " J");
    readouts.Spring = chain.SpringEnergy();
    ShowReadout(Form1->LabelSpringEnergy, "Energy in springs : ", readouts.Spring, " J");
    shown = readouts;
}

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

void DrawChain(const RowReadouts& readouts)
{
    DrawPicture(readouts.Front);
    ShowReadout(Form1->LabelTime, "Time : ", readouts.Time, " s");
    ShowReadout(Form1->LabelEnergy, "Kinetic Energy : ", readouts.Kinetic, " J");
    ShowReadout(Form1->LabelPotentialEnergy, "Potential Energy : ", readouts.Potential, " J");
    ShowReadout(Form1->LabelSpringEnergy, "Energy in springs : ", readouts.Spring, " J");
    shown = readouts;
}

const RowReadouts& ShownReadouts()
{
    return shown;
}

void RedrawPicture()
{
    DrawPicture(Form1->Chain().Front());
}
