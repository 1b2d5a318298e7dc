#pragma once

#include "model/engine.h"

#include <cstdint>
#include <optional>

namespace soliton {

// The hand that grabs one pendulum and turns it like a knob. While it holds a
// pendulum, that pendulum's angle is prescribed: over the steps run while it
// is held it moves steadily from where it was to the pointer's angle, and its
// angular velocity is that rate per simulated second. Every other pendulum,
// the driven first one included, moves as the model moves it. Every change is
// made between two steps, never within one.
//
// A held first pendulum whose drive still runs is prescribed like any other;
// after release the drive, until its end, keeps it at the angular velocity
// handed over.
class Hand {
public:
    // Takes pendulum index of engine's row. The pointer's first angle is the
    // screen angle read where it was pressed, taken the whole turns nearest to
    // the pendulum's own angle. Throws, changing nothing, std::out_of_range
    // for an index outside the row and std::invalid_argument for a screen
    // angle that is not finite. A row rebuilt under the hand needs a Release
    // first: the index is of the row it was grabbed on.
    void Grab(const Engine& engine, std::int32_t index, long double screenAngle);

    // The pointer moved to screenAngle: it is unwrapped against the angle
    // before, so the turns the pointer makes around the pivot add up. Ignored
    // when nothing is held. Throws std::invalid_argument, changing nothing,
    // for an angle that is not finite.
    void Point(long double screenAngle);

    // Lets go: the pendulum keeps the angle and angular velocity the last step
    // left it; nothing more is prescribed. Used both for the button's release
    // and for Escape.
    void Release();

    // Whether a pendulum is held, and which.
    bool Holding() const { return held.has_value(); }
    std::optional<std::int32_t> Held() const { return held; }

    // The pointer's unwrapped angle, rad; 0 when nothing is held.
    long double PointerAngle() const { return pointer; }

    // With the animation stopped: puts the held pendulum at the pointer's
    // angle, at rest. The rest of the row answers at the next step.
    void PlaceAtRest(Engine& engine) const;

    // Before steps steps are run: the held pendulum starts them turning at
    // the rate that brings it from its angle to the pointer's over them.
    void BeginSteps(Engine& engine, std::int32_t steps);

    // After step k (1 to steps) of those: the held pendulum is put k / steps
    // of the way from where it was to the pointer's angle, at that rate.
    void AfterStep(Engine& engine, std::int32_t k) const;

private:
    std::optional<std::int32_t> held;
    long double pointer = 0; // unwrapped, rad
    long double from = 0;    // the held pendulum's angle when the steps began, rad
    long double rate = 0;    // rad/s over those steps
    std::int32_t steps = 0;  // of the steps begun
};

} // namespace soliton
