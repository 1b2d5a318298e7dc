#pragma once

#include "model/chain.h"
#include "model/exactmath.h"
#include "model/fpfault.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace soliton {

// The front search, written once for both engines' arithmetic (Real is long
// double or double): the pendulum at the front of the travelling disturbance.
//
// Full-turn mode: the crest furthest down the row, the pendulum of highest
// index (first and last excluded) whose tip, at height -ArmLength cos Phi[i],
// stands more than 0.01 m above the tips of both neighbours.
// Max-angle mode: the pendulum of highest index whose tip is lifted more than
// 0.0005 m above its lowest position, ArmLength |1 - cos Phi[i]|.

// The search's lengths in the row's number type, each the value nearest to
// its decimal.
template <class Real>
struct FrontLengths;

template <>
struct FrontLengths<long double> {
    static constexpr long double CrestMargin = 0.01L;     // m
    static constexpr long double LiftThreshold = 0.0005L; // m
    static constexpr long double PassBound = 0.009L;      // m
};

template <>
struct FrontLengths<double> {
    static constexpr double CrestMargin = 0.01;     // m
    static constexpr double LiftThreshold = 0.0005; // m
    static constexpr double PassBound = 0.009;      // m
};

// The cosine of the row's arithmetic: the extended one, or in double the
// one that gives the same bits on every processor.
inline long double RowCos(long double x)
{
    return std::cos(x);
}
inline double RowCos(double x)
{
    return PortableCos(x);
}

// Tips of neighbours whose angles differ by d differ in height by at most
// ArmLength |d|, since |cos a - cos b| <= |a - b|. Below the bound used here no
// crest test can pass: it leaves a tenth of the 0.01 m margin, while the
// rounding of the cosines and products is a few units in the last place of
// ArmLength. A non-finite d never passes, so such angles still reach the
// cosine and raise their fault.
template <class Real>
bool CannotRiseAbove(Real armLength, Real d)
{
    const Real bound = FrontLengths<Real>::PassBound - std::fabs(armLength) * static_cast<Real>(0x1p-50);
    return std::fabs(armLength * d) < bound;
}

// The crest tests as written: whether the tip of pendulum i stands more than
// the crest margin above that of pendulum j, -ArmLength cos Phi[i] >
// 0.01 - ArmLength cos Phi[j], each product formed first.
template <class Real>
struct PlainCrestTests {
    const std::vector<Real>& phi;
    Real armLength;

    bool RisesAbove(std::int32_t i, std::int32_t j) const
    {
        return -(armLength * RowCos(phi[i])) > FrontLengths<Real>::CrestMargin - armLength * RowCos(phi[j]);
    }
};

// Full-turn mode: the crest of highest index, or -1, decided by tests (a
// PlainCrestTests, or one that settles the same tests the same way sooner).
template <class Real, class Tests>
std::int32_t HighestCrest(const std::vector<Real>& phi, std::int32_t n, Real armLength, Tests& tests)
{
    for (std::int32_t i = n - 2; i >= 1; --i) {
        if (CannotRiseAbove(armLength, phi[i] - phi[i + 1]))
            continue;
        if (!tests.RisesAbove(i, i + 1))
            continue;
        if (tests.RisesAbove(i, i - 1))
            return i;
    }
    return -1;
}

// Max-angle mode: the lifted pendulum of highest index, or -1.
template <class Real>
std::int32_t HighestLifted(const std::vector<Real>& phi, std::int32_t n, Real armLength)
{
    for (std::int32_t i = n - 1; i >= 0; --i)
        if (FrontLengths<Real>::LiftThreshold < std::fabs(1 - RowCos(phi[i])) * armLength)
            return i;
    return -1;
}

// Looks for the front pendulum of a row (Soliton or DoubleRow), stores its
// index in front when one qualifies, and returns front, which is 0 after
// every reset and otherwise kept when no pendulum qualifies. Throws
// FloatingPointError for a fault (a non-finite angle given to the cosine),
// leaving front as it was.
template <class Row, class Tests>
std::int32_t FindFrontOf(const Row& row, std::int32_t& front, Tests&& crestTests)
{
    ClearFloatingPointFaults();
    const std::int32_t found = row.UseMaxAngle ? HighestLifted(row.Phi, row.N, row.ArmLength)
                                               : HighestCrest(row.Phi, row.N, row.ArmLength, crestTests);
    CheckFloatingPointFaults();
    if (found >= 0)
        front = found;
    return front;
}

// The front of an extended row, its crest tests made first in double where
// that settles them (see front.cpp): the same index bit for bit.
std::int32_t FindFront(const Soliton& sol, std::int32_t& front);

// The front of the process's chain Sol, kept in FrontIndex.
extern std::int32_t FrontIndex;
std::int32_t FindFront();

} // namespace soliton
