#include "picture/rowpicture.h"

#include "model/engine.h"
#include "model/ends.h"
#include "picture/rowpixels.h"
#include "picture/viewedrow.h"

#include <algorithm>
#include <stdexcept>

namespace soliton {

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
std::int32_t ShownTipY(const Engine& chain, std::int32_t i, std::int32_t h, const std::optional<HeldPendulum>& held)
{
    return held && held->Index == i ? TipYAt(chain.Params(), held->Angle, h) : TipY(chain, i, h);
}

// The stroke from the axis at height h to the tip of pendulum i, and a disk 10
// pixels across centred on the tip, filled with the current brush.
void DrawPendulum(Canvas& canvas, const Engine& chain, std::int32_t i, std::int32_t h, std::int32_t width,
                  const std::optional<HeldPendulum>& held)
{
    const std::int32_t x = PendulumX(chain.Params(), i);
    const std::int32_t y = ShownTipY(chain, i, h, held);
    if (BesideImage(std::int64_t{x} - 5, std::int64_t{x} + 5, width))
        return;
    canvas.MoveTo(x, h);
    canvas.LineTo(x, y);
    canvas.Ellipse(WrappingAdd(x, -5), WrappingAdd(y, -5), WrappingAdd(x, 5), WrappingAdd(y, 5));
}

// What holds the ends of a row that are not the reference's, at the typed
// scale: a fixed end as a bracket, 2 pixels wide, opening towards the row
// around its axis point; a ring's closing band as the two halves of a band
// leaving the last tip one spacing onwards towards the first tip's height and
// reaching the first tip from one spacing before it at the last tip's height.
void DrawEnds(Canvas& canvas, const Engine& chain, std::int32_t h, std::int32_t width,
              const std::optional<HeldPendulum>& held)
{
    const Ends& ends = chain.CurrentEnds();
    if (ends == DefaultEnds)
        return;
    const ChainParams& params = chain.Params();
    const std::int32_t count = chain.Count();
    const std::int32_t last = count - 1;
    if (ends.Ring) {
        const std::int32_t spacing = PendulumX(params, 1) - PendulumX(params, 0);
        const std::int32_t xFirst = PendulumX(params, 0);
        const std::int32_t yFirst = ShownTipY(chain, 0, h, held);
        const std::int32_t xLast = PendulumX(params, last);
        const std::int32_t yLast = ShownTipY(chain, last, h, held);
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
        const std::int32_t x = PendulumX(params, i);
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
void DrawTypedRow(Canvas& canvas, Engine& chain, std::int32_t width, std::int32_t h,
                  std::optional<std::int32_t> front, const std::optional<HeldPendulum>& held)
{
    canvas.SetPenColor(Qt::blue);
    canvas.SetPenWidth(2);
    canvas.MoveTo(0, h);
    canvas.LineTo(width, h);

    canvas.SetPenWidth(1);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::red);
    const std::int32_t count = chain.Count();
    for (std::int32_t i = 0; i < count; ++i)
        DrawPendulum(canvas, chain, i, h, width, held);

    canvas.SetBrushColor(Qt::yellow);
    DrawPendulum(canvas, chain, front ? *front : chain.FindFront(), h, width, held);

    canvas.SetBrushColor(Qt::white);
    // Each tip is the far end of one band and the near end of the next, so
    // its coordinates are formed once here.
    const ChainParams& params = chain.Params();
    std::int32_t x1 = PendulumX(params, 0);
    std::int32_t y1 = ShownTipY(chain, 0, h, held);
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        const std::int32_t x2 = PendulumX(params, i + 1);
        const std::int32_t y2 = ShownTipY(chain, i + 1, h, held);
        if (!BesideImage(std::min(x1, x2), std::max(x1, x2), width)) {
            canvas.MoveTo(x1, y1);
            canvas.LineTo(x2, y2);
        }
        x1 = x2;
        y1 = y2;
    }
    DrawEnds(canvas, chain, h, width, held);
}

} // namespace

void DrawRowPicture(Canvas& canvas, std::int32_t width, std::int32_t height, Engine& chain, RowView& view,
                    DrawnRow& drawn, std::optional<HeldPendulum> held, std::optional<std::int32_t> front)
{
    if (chain.Count() == 0)
        throw std::logic_error("DrawRowPicture needs a chain");

    // The outline lies outside the image; the white fill covers all of it.
    canvas.ResetPenAndBrush();
    canvas.Rectangle(-1, -1, width + 2, height + 2);

    const ChainParams& params = chain.Params();
    view.Follow({chain.Count(), params.Spacing, params.ArmLength, params.Scale}, width, height);
    RecordRow(drawn, chain, view.Mapping(), width, held);
    if (view.GetMode() == RowView::Mode::Typed)
        DrawTypedRow(canvas, chain, width, height / 2, front, drawn.Held);
    else
        DrawViewedRow(canvas, chain, drawn, width, front);
}

} // namespace soliton
