/*
 * Turns mouse and key events on the image into a record of what the hand grips, and later replays
 * that record onto a Hand. The event filter sends a left press to Press and moves to Move, and it
 * sends a release or Escape to LetGo; each of these sets or clears grip and mirrors it into the
 * image through SetHeld. Apply compares the press number in grip with applied to decide whether to
 * release, grab anew, or only feed the pointer's travel. presses only grows, so each press gets a
 * fresh nonzero number and applied's 0 means none.
 */
#include "form/hand/handgrip.h"

#include "play/hand.h"
#include "form/imageview.h"
#include "play/pointer.h"
#include "model/step.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <numbers>

namespace soliton {

HandGrip::HandGrip(ImageView& image) : QObject(&image), image(image)
{
    image.installEventFilter(this);
}

std::optional<HeldPendulum> HandGrip::Held() const
{
    if (!grip)
        return std::nullopt;
    return HeldPendulum{grip->Index, grip->Pointer};
}

void HandGrip::Apply(Hand& hand, const Engine& engine)
{
    // A release, or a new press since the last Apply (its number differs from applied), makes the
    // hand let go of the old grab first.
    if (hand.Holding() && (!grip || grip->Press != applied)) {
        hand.Release();
        applied = 0;
    }
    if (!grip)
        return;
    if (grip->Press != applied) {
        hand.Grab(engine, grip->Index, grip->PressAngle);
        applied = grip->Press;
        fed = grip->PressAngle;
    }
    // The hand unwraps each angle against the one before: given in parts of
    // at most a quarter turn, it follows every turn the pointer made.
    const long double travel = grip->Pointer - fed;
    // Example: a travel of 2 rad against a quarter turn of about 1.571 gives ceil(1.273) = 2
    // parts, so the hand is pointed at fed+1 and then fed+2; no travel gives 0 parts and no call.
    const long double parts = std::ceil(std::fabs(travel) / (std::numbers::pi_v<long double> / 2));
    for (long double part = 1; part <= parts; ++part)
        hand.Point(fed + travel * (part / parts));
    fed = grip->Pointer;
}

void HandGrip::Drop()
{
    // Cleared so that a later Apply treats no press as already given to the hand.
    applied = 0;
    if (grip)
        LetGo(std::nullopt);
}

bool HandGrip::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other object pass through untouched.
    if (watched != &image)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && Press(mouse->position());
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // True only while a pendulum is held, so the image sees no moves then; with none held the
        // image may pan.
        return Move(mouse->position(), mouse->buttons() != Qt::NoButton);
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons, or a release with nothing held, go on to the image so that a pan can end.
        if (mouse->button() != Qt::LeftButton || !grip)
            return false;
        LetGo(mouse->position());
        emit Changed();
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !grip)
            return false;
        // A key event carries no pointer position, so the cursor's current spot is mapped into the
        // image to choose the cursor shape.
        LetGo(image.mapFromGlobal(QCursor::pos()).toPointF());
        emit Changed();
        return true;
    default:
        return false;
    }
}

bool HandGrip::Press(QPointF at)
{
    const DrawnRow& drawn = image.Drawn();
    // Nothing is picked before the first drawing has made the bitmap.
    if (image.Picture().isNull())
        return false;
    const std::optional<std::int32_t> picked = PickDrawn(drawn, at.x(), at.y());
    if (!picked)
        return false;
    // A press on the pivot itself gives no direction: the pendulum is taken
    // at the angle it is drawn at.
    const double drawnAngle = drawn.Angles[static_cast<std::size_t>(*picked - drawn.First)];
    const long double angle = ScreenAngle(drawn.PivotX(*picked), drawn.PivotY(), at.x(), at.y())
                                  .value_or(std::remainder(static_cast<long double>(drawnAngle), TwoPi));
    // The press angle and the pointer start equal; ++presses gives this grab a number Apply has
    // not yet seen.
    grip = Grip{*picked, ++presses, angle, angle};
    image.SetHeld(Held());
    image.SetHandCursor(Qt::ClosedHandCursor);
    // Taking the keyboard lets Escape reach the filter while a pendulum is held.
    image.grabKeyboard();
    emit Changed();
    return true;
}

bool HandGrip::Move(QPointF at, bool buttonsDown)
{
    if (!grip) {
        if (!buttonsDown)
            ShowWhatCanBeTaken(at);
        return false;
    }
    const DrawnRow& drawn = image.Drawn();
    const std::optional<long double> angle = ScreenAngle(drawn.PivotX(grip->Index), drawn.PivotY(), at.x(), at.y());
    // A pointer on the pivot gives no direction; the move is still consumed.
    if (!angle)
        return true;
    const long double pointer = UnwrapAngle(grip->Pointer, *angle);
    // An unchanged angle announces nothing.
    if (pointer == grip->Pointer)
        return true;
    grip->Pointer = pointer;
    image.SetHeld(Held());
    emit Changed();
    return true;
}

void HandGrip::LetGo(std::optional<QPointF> at)
{
    grip.reset();
    image.SetHeld(std::nullopt);
    image.releaseKeyboard();
    if (at)
        ShowWhatCanBeTaken(*at);
    else
        image.SetHandCursor(std::nullopt);
}

void HandGrip::ShowWhatCanBeTaken(QPointF at)
{
    const bool takable = !image.Picture().isNull() && PickDrawn(image.Drawn(), at.x(), at.y());
    image.SetHandCursor(takable ? std::optional(Qt::OpenHandCursor) : std::nullopt);
}

} // namespace soliton
