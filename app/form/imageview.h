#pragma once

#include "picture/canvas.h"
#include "picture/drawnrow.h"
#include "picture/rowview.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace soliton {

// The image control on which the row is drawn: a widget that keeps its
// picture in a bitmap and shows it. The bitmap and its canvas are made by the
// first drawing; until then the widget paints nothing and the window's face
// shows through.
//
// It also holds the view of the row in the picture. Once something is drawn,
// the mouse wheel zooms along the row about the pointer and dragging with the
// right or middle button pans; each change is announced by ViewChanged, on
// which the owner draws the row again. The left button is the hand's (see
// HandGrip), which watches the widget's events; the widget follows the
// pointer without a button pressed so that the hand can show what it can take.
class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget* parent = nullptr);

    // The canvas of the picture. The first call creates the bitmap, white, at
    // the widget's size times its device pixel ratio. Every call schedules a
    // repaint, which shows what is drawn with the canvas once control is back
    // in the event loop.
    Canvas& GetCanvas();

    // The bitmap; a null image before the first drawing.
    const QImage& Picture() const;

    // The view of the row, which the drawing settles and follows.
    RowView& View();

    // What the last drawing showed of the row, for the mouse to pick from.
    DrawnRow& Drawn();
    const DrawnRow& Drawn() const;

    // The pendulum the hand holds, which the drawings show at the pointer's
    // angle; empty when none is held.
    void SetHeld(std::optional<HeldPendulum> pendulum);
    std::optional<HeldPendulum> Held() const;

    // The cursor the hand asks for (an open hand over a pendulum it can take,
    // a closed one while it holds one), or none for the arrow.
    void SetHandCursor(std::optional<Qt::CursorShape> shape);

    // Whether steps outlast the timer's interval: the busy cursor then wins
    // over the hand's.
    void SetBusy(bool busy);

signals:
    // The wheel or a drag changed the view.
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Shows the busy cursor, else the hand's, else the arrow.
    void ShowCursor();

    QImage image;
    std::optional<Canvas> canvas;
    RowView view;
    DrawnRow drawn;
    std::optional<HeldPendulum> held;
    std::optional<Qt::CursorShape> handCursor;
    bool busy = false;
    // Where the pointer was at the last step of a pan; empty while none runs.
    std::optional<QPoint> panFrom;
};

} // namespace soliton
