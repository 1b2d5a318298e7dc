#pragma once

#include "model/doubleparams.h"
#include "model/engine.h"
#include "model/schemestep.h"

#include <array>
#include <vector>

namespace soliton {

// The fast engine: the equations, drive, friction, energies and front of the
// extended engine, in double, on a row of its own. Its sines are vectorised;
// each step's pendulums are split across threads. Faults are found as in the
// extended engine, from the floating-point status flags, gathered from every
// thread; parameters double cannot hold are refused at Init.
// Bytes of memory a row of the double engine takes per pendulum: Phi and
// Omega and the new row a step forms; the stages live in the tiles of a step.
inline constexpr std::uint64_t DoubleRowBytesPerPendulum = 4 * sizeof(double);

class DoubleEngine final : public Engine {
public:
    soliton::Precision Precision() const override { return soliton::Precision::Double; }
    void Init(const ChainParams& params) override;
    void SetScheme(const Scheme& scheme) override;
    const Scheme& CurrentScheme() const override { return scheme_; }
    void SetEnds(const Ends& ends) override;
    const Ends& CurrentEnds() const override { return ends_; }
    const ChainParams& Params() const override { return params_; }
    std::int32_t Count() const override { return row_.N; }
    void Step() override;
    std::int32_t FindFront() override;
    std::int32_t Front() const override { return front_; }
    long double Time() const override { return row_.Time; }
    bool Driving() const override { return row_.Driving; }
    long double Angle(std::int32_t i) const override;
    long double AngularVelocity(std::int32_t i) const override;
    void ReadRow(std::span<long double> angles, std::span<long double> velocities) const override;
    void WriteRow(std::span<const long double> angles, std::span<const long double> velocities) override;
    // The row as the engine holds it, in double: a copy without conversion
    // for readers that keep the row in double themselves. Throws
    // std::length_error, copying nothing, as ReadRow does.
    void ReadDoubleRow(std::span<double> angles, std::span<double> velocities) const;
    void SetPendulum(std::int32_t i, long double angle, long double angularVelocity) override;
    void DriveAgain() override;
    long double KineticEnergy() const override;
    long double PotentialEnergy() const override;
    long double SpringEnergy() const override;
    EngineState SaveState() const override;
    void RestoreState(const EngineState& state) override;

private:
    // A step of the symplectic scheme, or of any scheme on a row whose ends
    // are not the reference's, evaluation by evaluation over the whole row.
    void StepScheme();
    // Puts the row's start as its ends have it (see ExtendedEngine).
    void TakeEnds();

    ChainParams params_;
    DoubleRow row_;
    // The new row a step forms, swapped with the row when the step succeeds.
    std::vector<double> newPhi_, newOmega_;
    // The first pendulum's velocities in the first three stages of the last
    // step of the reference scheme that formed them. Like the extended engine's stages, they are never
    // cleared: a driven step leaves them alone and uses them as they are, so
    // they carry over from the last released step, across Init too.
    std::array<double, 3> stageVelocities_{};
    std::int32_t front_ = 0;
    Scheme scheme_;
    Ends ends_;
    DriveClock clock_;
    SchemeStepper<double> stepper_;
};

} // namespace soliton
