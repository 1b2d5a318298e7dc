#include "model/front.h"

#include "model/chain.h"
#include "model/fpfault.h"

#include <cmath>

namespace soliton {

std::int32_t FrontIndex = 0;

namespace {

constexpr long double CrestMargin = 0.01L;     // m
constexpr long double LiftThreshold = 0.0005L; // m

// Tips of neighbours whose angles differ by d differ in height by at most
// ArmLength |d|, since |cos a - cos b| <= |a - b|. Below the bound used here no
// crest test can pass: it leaves a tenth of the 0.01 m margin, while the
// rounding of the cosines and products is a few units in the last place of
// ArmLength. A non-finite d never passes, so such angles still reach the
// cosine and raise their fault.
bool CannotRiseAbove(long double armLength, long double d)
{
    const long double bound = 0.009L - std::fabs(armLength) * 0x1p-50L;
    return std::fabs(armLength * d) < bound;
}

// The crest tests of one scan. Each compares ArmLength cos Phi of two
// pendulums, and an extended cosine of a large angle costs as much as a
// whole pendulum's share of a step. So every test is first made with double
// cosines, which are cheap, and the extended ones are formed (each at most
// once per scan) only for a test that the double one cannot settle.
//
// Why the double test settles a test the same way. For |ArmLength| <= 1e6 and
// |Phi| <= 1e4, the angle rounded to double is off by at most 2^-53 |Phi|
// <= 1.2e-12, the double cosine by a few units of 2^-53, and the double
// products and differences by a few units of 2^-53 of their size: the double
// value of tip(i) - (margin - tip(j)) lies within 2.6e-12 |ArmLength| + 1e-17
// of the exact one, and the extended value within 1e-17 (|ArmLength| + 1) of
// it. The slack, 1e-11 (|ArmLength| + 0.01), is several times both, so a
// double value further than the slack from 0 has the sign of the extended
// one. Outside those ranges, or for a non-finite angle, the extended cosines
// decide, and raise the fault such an angle raises; the double arithmetic on
// such small finite values raises no fault of its own.
class CrestTests {
public:
    explicit CrestTests(long double armLength)
        : armLength(armLength),
          estimable(std::fabs(armLength) <= 1e6L),
          armLengthDouble(static_cast<double>(estimable ? armLength : 0.0L)),
          slack(1e-11 * (std::fabs(armLengthDouble) + 0.01))
    {
    }

    // Whether the tip of pendulum i stands more than the crest margin above
    // that of pendulum j: -ArmLength cos Phi[i] > 0.01 - ArmLength cos Phi[j],
    // each product formed first, the height of i negated bit for bit.
    bool RisesAbove(std::int32_t i, std::int32_t j)
    {
        Tip& a = TipOf(i);
        Tip& b = TipOf(j);
        if (a.estimated && b.estimated) {
            const double d = -a.estimate - (0.01 - b.estimate);
            if (d > slack)
                return true;
            if (d < -slack)
                return false;
        }
        return -Exact(a) > CrestMargin - Exact(b);
    }

private:
    struct Tip {
        std::int32_t index = -1;
        bool estimated = false; // estimate holds ArmLength cos Phi in double
        double estimate = 0;
        bool exactKnown = false;
        long double exact = 0; // ArmLength * cos Phi, extended
    };

    // The scan walks down the row and compares i with i+1 and i-1: three
    // slots, chosen by the index modulo 3, keep the three apart.
    Tip& TipOf(std::int32_t j)
    {
        Tip& t = tips[j % 3];
        if (t.index == j)
            return t;
        const long double phi = Sol.Phi[j];
        t = Tip{};
        t.index = j;
        t.estimated = estimable && std::fabs(phi) <= 1e4L;
        // Only values the test admits are converted, whatever the compiler
        // computes ahead of the branch: a huge angle or arm converted to
        // double would raise an overflow of its own.
        const long double inRange = t.estimated ? phi : 0.0L;
        if (t.estimated)
            t.estimate = armLengthDouble * std::cos(static_cast<double>(inRange));
        return t;
    }

    long double Exact(Tip& t)
    {
        if (!t.exactKnown) {
            t.exact = armLength * std::cos(Sol.Phi[t.index]);
            t.exactKnown = true;
        }
        return t.exact;
    }

    long double armLength;
    bool estimable; // an arm length whose double value the bounds above hold for
    double armLengthDouble;
    double slack;
    Tip tips[3];
};

// Full-turn mode: the crest of highest index, or -1.
std::int32_t HighestCrest()
{
    const std::vector<long double>& phi = Sol.Phi;
    const long double l = Sol.ArmLength;
    CrestTests tests(l);
    for (std::int32_t i = Sol.N - 2; i >= 1; --i) {
        if (CannotRiseAbove(l, phi[i] - phi[i + 1]))
            continue;
        if (!tests.RisesAbove(i, i + 1))
            continue;
        if (tests.RisesAbove(i, i - 1))
            return i;
    }
    return -1;
}

// Max-angle mode: the lifted pendulum of highest index, or -1.
std::int32_t HighestLifted()
{
    for (std::int32_t i = Sol.N - 1; i >= 0; --i)
        if (LiftThreshold < std::fabs(1 - std::cos(Sol.Phi[i])) * Sol.ArmLength)
            return i;
    return -1;
}

} // namespace

std::int32_t FindFront()
{
    ClearFloatingPointFaults();
    const std::int32_t found = Sol.UseMaxAngle ? HighestLifted() : HighestCrest();
    CheckFloatingPointFaults();
    if (found >= 0)
        FrontIndex = found;
    return FrontIndex;
}

} // namespace soliton
