#include "model/front.h"

#include "model/chain.h"
#include "model/fpfault.h"

#include <cmath>
#include <vector>

namespace soliton {

std::int32_t FrontIndex = 0;

namespace {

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
    CrestTests(const std::vector<long double>& phi, long double armLength)
        : phi(phi),
          armLength(armLength),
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
        return -Exact(a) > FrontLengths<long double>::CrestMargin - Exact(b);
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
        const long double angle = phi[j];
        t = Tip{};
        t.index = j;
        t.estimated = estimable && std::fabs(angle) <= 1e4L;
        // Only values the test admits are converted, whatever the compiler
        // computes ahead of the branch: a huge angle or arm converted to
        // double would raise an overflow of its own.
        const long double inRange = t.estimated ? angle : 0.0L;
        if (t.estimated)
            t.estimate = armLengthDouble * std::cos(static_cast<double>(inRange));
        return t;
    }

    long double Exact(Tip& t)
    {
        if (!t.exactKnown) {
            t.exact = armLength * std::cos(phi[t.index]);
            t.exactKnown = true;
        }
        return t.exact;
    }

    const std::vector<long double>& phi;
    long double armLength;
    bool estimable; // an arm length whose double value the bounds above hold for
    double armLengthDouble;
    double slack;
    Tip tips[3];
};

} // namespace

std::int32_t FindFront(const Soliton& sol, std::int32_t& front)
{
    return FindFrontOf(sol, front, CrestTests(sol.Phi, sol.ArmLength));
}

std::int32_t FindFront()
{
    return FindFront(Sol, FrontIndex);
}

} // namespace soliton
