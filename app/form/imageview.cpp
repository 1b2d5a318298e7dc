/*
 * Keeps the bitmap, its canvas, the row's view and the hand's state, and turns wheel turns and
 * right- or middle-button drags into view changes announced by ViewChanged. GetCanvas creates the
 * bitmap on first use; paintEvent copies it to the widget. panFrom follows a drag from press to
 * release, and the cursor is chosen again whenever busy or handCursor changes.
 */
#include "form/imageview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace soliton {

namespace {

// The zoom of one notch of the wheel (120 eighths of a degree).
constexpr double ZoomPerNotch = 1.25;

bool PansWith(Qt::MouseButtons buttons)
{
    // True when either pan button's flag is set among the buttons given.
    return buttons & (Qt::RightButton | Qt::MiddleButton);
}

} // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

Canvas& ImageView::GetCanvas()
{
    if (!canvas) {
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels: an 800x600 widget at ratio 2 gets a 1600x1200 bitmap, painted
        // back at 800x600 because of setDevicePixelRatio.
        image = QImage(size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        canvas.emplace(image);
    }
    // Scheduled on every call, not only on creation, since each caller is about to draw.
    update();
    return *canvas;
}

const QImage& ImageView::Picture() const
{
    return image;
}

RowView& ImageView::View()
{
    return view;
}

DrawnRow& ImageView::Drawn()
{
    return drawn;
}

const DrawnRow& ImageView::Drawn() const
{
    return drawn;
}

void ImageView::SetHeld(std::optional<HeldPendulum> pendulum)
{
    held = pendulum;
}

std::optional<HeldPendulum> ImageView::Held() const
{
    return held;
}

void ImageView::SetHandCursor(std::optional<Qt::CursorShape> shape)
{
    handCursor = shape;
    ShowCursor();
}

void ImageView::SetBusy(bool isBusy)
{
    busy = isBusy;
    ShowCursor();
}

void ImageView::ShowCursor()
{
    if (busy)
        setCursor(Qt::BusyCursor);
    else if (handCursor)
        setCursor(*handCursor);
    else
        unsetCursor();
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A horizontal wheel gives a zero y delta; ignored events go on to the parent.
    if (image.isNull() || delta == 0) {
        event->ignore();
        return;
    }
    // Example: a delta of 120 zooms by 1.25, 240 by 1.5625 and -120 by 0.8.
    view.ZoomAt(event->position().x(), std::pow(ZoomPerNotch, delta / 120.0));
    event->accept();
    emit ViewChanged();
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    if (image.isNull() || !PansWith(event->button())) {
        QWidget::mousePressEvent(event);
        return;
    }
    panFrom = event->position().toPoint();
    event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!panFrom || !PansWith(event->buttons())) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint to = event->position().toPoint();
    const QPoint by = to - *panFrom;
    // Moving panFrom along each time makes by the step since the last move, not since the press.
    panFrom = to;
    event->accept();
    if (by.isNull())
        return;
    view.PanBy(by.x(), by.y());
    emit ViewChanged();
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // The pan ends only once no pan button is still down, so releasing the right button while the
    // middle one is held keeps panning.
    if (!panFrom || PansWith(event->buttons())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    panFrom.reset();
    event->accept();
}

} // namespace soliton
