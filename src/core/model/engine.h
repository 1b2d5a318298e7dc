#pragma once

#include "model/chain.h"
#include "model/ends.h"
#include "model/scheme.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace soliton {

// The arithmetic a chain is advanced in.
enum class Precision {
    Extended, // 80-bit x87 extended: the reference, results pinned bit for bit
    Double,   // 64-bit double with vectorised sines: for long rows
};

// "extended" or "double": the name used in menus, setups and on the command line.
const char* PrecisionName(Precision precision);

// The precision of a name PrecisionName gives; throws std::invalid_argument
// quoting any other text.
Precision ParsePrecision(std::string_view name);

// The whole state of an engine's row: everything its next step, its drive
// and its front search read, so that a row put back from it steps on exactly
// as the row it was taken from would have. Values are long double; those of
// the double engine hold its doubles exactly.
struct EngineState {
    soliton::Precision Precision = soliton::Precision::Extended;
    ChainParams Params;                     // the parameters the row was built from
    Scheme Method;                          // the integrator and drive it steps with
    soliton::Ends Ends = DefaultEnds;              // what holds the row's ends
    std::vector<long double> Angles;        // rad, one per pendulum
    std::vector<long double> Velocities;    // rad/s, one per pendulum
    long double Time = 0;                   // s
    bool Driving = false;                   // the first pendulum is driven
    std::int32_t Front = 0;                 // the remembered front index
    // The exact drive's clock: the first pendulum's angle (rad) and the row's
    // time (s) when the drive started or started again, and its rate (rad/s).
    long double DriveStartAngle = 0;
    long double DriveStartTime = 0;
    long double DriveRate = 0;
    // The first pendulum's velocities in the first three stages of the last
    // step of the reference scheme that formed them (rad/s): a step of it
    // while the first pendulum is driven reads them as they are.
    std::array<long double, 3> CarriedStageVelocities{};

    bool operator==(const EngineState&) const = default;
};

// One row of pendulums and the arithmetic that advances it: the seam through
// which the window, the runner and the analysis reach the model, whatever the
// precision. Values are handed out as long double, which holds every double
// exactly. Every call that computes throws FloatingPointError for a fault and
// then leaves the state as it was.
class Engine {
public:
    virtual ~Engine() = default;

    virtual soliton::Precision Precision() const = 0;

    // Builds the row from params: every pendulum at rest hanging down but the
    // first, which is driven at params.AngularVelocity; the front at 0.
    // Refuses what InitChain refuses, and a refused call changes nothing.
    virtual void Init(const ChainParams& params) = 0;

    // The integrator and drive of the steps that follow (model/scheme.h):
    // classic and held until chosen, kept across Init. Refuses
    // (std::invalid_argument) what CheckScheme refuses for Params(), and Init
    // refuses parameters the chosen scheme cannot step; a refused call
    // changes nothing. Choosing the exact drive while the first pendulum is
    // driven starts its clock afresh from the angle it stands at.
    virtual void SetScheme(const Scheme& scheme) = 0;
    virtual const Scheme& CurrentScheme() const = 0;

    // The ends of the row (model/ends.h): driven-free until chosen, kept
    // across Init, which builds the row with them: a first pendulum that is
    // not driven starts at rest. Taken at once on a row that stands: a first
    // pendulum no longer driven is released at rest where it stands, and a
    // fixed end is held from there at rest. Refuses (std::invalid_argument) what
    // CheckEnds refuses for the row that stands, and Init refuses
    // parameters the chosen ends cannot hold; a refused call changes
    // nothing.
    virtual void SetEnds(const Ends& ends) = 0;
    virtual const Ends& CurrentEnds() const = 0;

    // The parameters the row was last built from.
    virtual const ChainParams& Params() const = 0;

    // Number of pendulums; 0 until the first successful Init.
    virtual std::int32_t Count() const = 0;

    // One integration step of Params().Dt with the drive of the first
    // pendulum, in the chosen scheme.
    // Throws std::logic_error without a row.
    virtual void Step() = 0;

    // Drive again (only a row whose ends drive the first pendulum), at a
    // step boundary: the first pendulum's angle is taken
    // whole turns to the one nearest 0, in [-pi, pi] (the bands and gravity
    // see angles only modulo 2 pi, so nothing physical changes), its angular
    // velocity set to Params().AngularVelocity and the drive switched on, so
    // that the next steps turn it as after Init until the drive ends past
    // 2 pi: one more turn, a second kink. (A pendulum left just below 0 by
    // the first kink's bands would, taken into [0, 2 pi), be turned only the
    // little way up to 2 pi.) The exact drive's clock starts afresh there,
    // so it ends after one turn. Full-turn mode only: in max-angle mode the
    // drive's end stops the whole row, so the call throws std::logic_error
    // saying so. Throws std::logic_error without a row, and for ends that
    // do not drive the first pendulum; a refused call changes nothing.
    virtual void DriveAgain() = 0;

    // Looks for the front pendulum, remembers it when one qualifies, and
    // returns the remembered index.
    virtual std::int32_t FindFront() = 0;

    // The remembered front index: 0 after Init, then as FindFront left it.
    virtual std::int32_t Front() const = 0;

    virtual long double Time() const = 0;    // simulated time since Init, s
    virtual bool Driving() const = 0;        // the first pendulum is still driven
    virtual long double Angle(std::int32_t i) const = 0;           // rad
    virtual long double AngularVelocity(std::int32_t i) const = 0; // rad/s

    // The whole row at once: every angle (rad) into angles and every angular
    // velocity (rad/s) into velocities, each of Count() values. Throws
    // std::length_error, copying nothing, for a span of another length.
    virtual void ReadRow(std::span<long double> angles, std::span<long double> velocities) const = 0;

    // Puts the whole row at once: pendulum i at angles[i] rad turning at
    // velocities[i] rad/s, each span of Count() values. Refuses, changing
    // nothing, spans of another length (std::length_error) and a value the
    // engine's arithmetic cannot hold (std::invalid_argument, as SetPendulum
    // says it for the first such value, angle before velocity). Under the
    // exact drive, a row written while the first pendulum is driven starts
    // the drive's clock afresh from its angle, as SetPendulum does. A fixed
    // end takes the angle written and stays at rest.
    virtual void WriteRow(std::span<const long double> angles, std::span<const long double> velocities) = 0;

    // Puts pendulum i at angle rad turning at angularVelocity rad/s: a state
    // to start from or to study. Under the exact drive, putting the first
    // pendulum while it is driven starts the drive's clock afresh from angle.
    // A fixed end takes the angle and stays at rest.
    // Throws std::out_of_range for an i outside the row, and refuses (std::invalid_argument) a value the engine's
    // arithmetic cannot hold; a refused call changes nothing.
    virtual void SetPendulum(std::int32_t i, long double angle, long double angularVelocity) = 0;

    // The three energies of the row, J; a ring's closing band counts in the
    // spring energy.
    virtual long double KineticEnergy() const = 0;
    virtual long double PotentialEnergy() const = 0;
    virtual long double SpringEnergy() const = 0;

    // The whole state of the row (see EngineState). Throws std::logic_error
    // without a row.
    virtual EngineState SaveState() const = 0;

    // Puts the row, its parameters, scheme, drive and front back as state
    // holds them, so that it steps on exactly as the row state was taken
    // from. Refuses, changing nothing: a state of the other precision, rows
    // of a length other than state.Params.Count, a front outside the row, a
    // value the engine's arithmetic does not hold exactly
    // (std::invalid_argument); what Init refuses for state.Params, and what
    // SetScheme refuses for state.Method.
    virtual void RestoreState(const EngineState& state) = 0;
};

// Throws std::invalid_argument, saying why, when state cannot be restored in
// an engine of precision: the checks RestoreState makes before it changes
// anything, but for those of memory and of the parameters in double.
void CheckEngineState(const EngineState& state, soliton::Precision precision);

// A new engine of the given precision, without a row. Each engine holds a row
// of its own; the extended engine's results are those of StepRK bit for bit.
// Any number live at once, on any threads, each used by one thread at a time.
std::unique_ptr<Engine> MakeEngine(Precision precision);

// Bytes of memory an engine of precision takes per pendulum of its row.
std::uint64_t BytesPerPendulum(Precision precision);

// Throws std::length_error unless angles and velocities are both count: the
// check of Engine's whole-row calls.
void CheckRowLength(std::size_t angles, std::size_t velocities, std::int32_t count);

} // namespace soliton
