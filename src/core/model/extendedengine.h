#pragma once

#include "model/chain.h"
#include "model/engine.h"
#include "model/schemestep.h"

namespace soliton {

// The reference engine: an extended row of its own, advanced by StepRK, or by
// another scheme when one is chosen. Its stage arrays are its own too: they
// start at zero with the engine and keep their values across its resets (see
// Stages), so that a run repeated on one engine goes on as it always has, and
// a new engine starts as the program does. Any number live at once, each on
// one thread at a time.
class ExtendedEngine final : public Engine {
public:
    ExtendedEngine() = default;
    ExtendedEngine(const ExtendedEngine&) = delete;
    ExtendedEngine& operator=(const ExtendedEngine&) = delete;

    soliton::Precision Precision() const override { return soliton::Precision::Extended; }
    void Init(const ChainParams& params) override;
    void SetScheme(const Scheme& scheme) override;
    const Scheme& CurrentScheme() const override { return scheme_; }
    void SetEnds(const Ends& ends) override;
    const Ends& CurrentEnds() const override { return ends_; }
    const ChainParams& Params() const override { return params_; }
    std::int32_t Count() const override;
    void Step() override;
    void DriveAgain() override;
    std::int32_t FindFront() override;
    std::int32_t Front() const override;
    long double Time() const override;
    bool Driving() const override;
    long double Angle(std::int32_t i) const override;
    long double AngularVelocity(std::int32_t i) const override;
    void ReadRow(std::span<long double> angles, std::span<long double> velocities) const override;
    void WriteRow(std::span<const long double> angles, std::span<const long double> velocities) override;
    void SetPendulum(std::int32_t i, long double angle, long double angularVelocity) override;
    long double KineticEnergy() const override;
    long double PotentialEnergy() const override;
    long double SpringEnergy() const override;
    EngineState SaveState() const override;
    void RestoreState(const EngineState& state) override;

    // The row, its stage arrays and its front themselves, for tests and
    // tools that look into the chain or set it up by hand: a change made
    // through them is the caller's to keep sound.
    Soliton& Row() { return sol_; }
    Stages& StageArrays() { return k_; }
    std::int32_t& RowFront() { return front_; }

private:
    // A step of a row whose ends are not the reference's, in the scheme's
    // generic form.
    void StepWithEnds();
    // Puts the row's start as its ends have it: a first pendulum not driven
    // at rest, out of the drive, and fixed ends at rest.
    void TakeEnds();

    Soliton sol_;
    Stages k_;
    std::int32_t front_ = 0;
    ChainParams params_;
    Scheme scheme_;
    Ends ends_;
    DriveClock clock_;
    SchemeStepper<long double> stepper_;
};

} // namespace soliton
