#pragma once

#include "canvas.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The image control on which the row is drawn: a widget that keeps its
// picture in a bitmap and shows it. The bitmap and its canvas are made by the
// first drawing; until then the widget paints nothing and the window's face
// shows through.
class ImageView : public QWidget {
public:
    explicit ImageView(QWidget* parent = nullptr);

    // The canvas of the picture. The first call creates the bitmap, white, at
    // the widget's size times its device pixel ratio. Every call schedules a
    // repaint, which shows what is drawn with the canvas once control is back
    // in the event loop.
    Canvas& GetCanvas();

    // The bitmap; a null image before the first drawing.
    const QImage& Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image;
    std::optional<Canvas> canvas;
};
