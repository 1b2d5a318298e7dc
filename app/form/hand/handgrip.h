#pragma once

#include "picture/drawnrow.h"

#include <QObject>
#include <QPointF>

#include <cstdint>
#include <optional>

namespace soliton {

class Engine;
class Hand;
class ImageView;

// The mouse as a hand on the image: a left-button press on a pendulum's arm
// or disc grabs it, moving the pointer turns it like a knob about its point on
// the axis, and releasing the button or pressing Escape lets it go. Over a
// pendulum it can take the cursor is an open hand, while it holds one a
// closed hand. The right and middle buttons stay the image's, for panning.
//
// It only records what the mouse did: the steps may be running on another
// thread, so the window's Hand is brought up to date through Apply at a step
// boundary. Pendulums are picked from what the last drawing showed.
class HandGrip : public QObject {
    Q_OBJECT

public:
    // Watches the mouse and keys of image, whose child it becomes.
    explicit HandGrip(ImageView& image);

    // The pendulum held and the pointer's angle about its pivot since the
    // press, unwrapped, rad; empty when none is held.
    std::optional<HeldPendulum> Held() const;

    // At a step boundary, with no steps running: makes hand hold what the
    // mouse holds, at the pointer's angle. A new press grabs, a release lets
    // go, and the turns the pointer made about the pivot since the last call
    // add up, however many. Throws what Hand::Grab throws for a pendulum
    // engine's row does not have.
    void Apply(Hand& hand, const Engine& engine);

    // Lets go at once, for a new row or a closing window: nothing is held and
    // the keyboard is free; the hand follows at the next Apply. Not announced
    // by Changed: the caller acts on it itself.
    void Drop();

signals:
    // A pendulum was grabbed, turned or let go.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A left-button press at the pointer: grabs the pendulum there, if any.
    bool Press(QPointF at);

    // The pointer moved: turns the held pendulum, or shows what can be taken.
    bool Move(QPointF at, bool buttonsDown);

    // Lets go of the held pendulum; the cursor then shows what is under at,
    // or the arrow.
    void LetGo(std::optional<QPointF> at);

    // The open hand over a pendulum that a press at at would take, else the arrow.
    void ShowWhatCanBeTaken(QPointF at);

    ImageView& image;

    // What the mouse holds: the pendulum, the press it was grabbed by, and
    // the pointer's screen angle then and now (unwrapped), rad.
    struct Grip {
        std::int32_t Index;
        std::uint64_t Press;
        long double PressAngle;
        long double Pointer;
    };
    std::optional<Grip> grip;
    std::uint64_t presses = 0;
    // The press the window's hand was last made to hold by (0: none) and the
    // pointer's angle it was given last.
    std::uint64_t applied = 0;
    long double fed = 0;
};

} // namespace soliton
