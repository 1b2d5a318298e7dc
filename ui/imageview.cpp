/*
 * Holds the row's picture in a bitmap that the first GetCanvas call creates, and paints that
 * bitmap whenever the widget repaints.
 */
#include "imageview.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

Canvas& ImageView::GetCanvas()
{
    if (!canvas) {
        const qreal ratio = devicePixelRatioF();
        image = QImage(size() * ratio, QImage::Format_RGB32);
        // With the ratio set, drawImage shows the device-sized bitmap at the widget's logical
        // size.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        canvas.emplace(image);
    }
    update();
    return *canvas;
}

const QImage& ImageView::Picture() const
{
    return image;
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}
