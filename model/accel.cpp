#include "accel.h"

#include "chain.h"
#include "fpfault.h"

#include <cmath>

void Accel(std::span<const long double> P, std::span<const long double> V, std::span<long double> A)
{
    ClearFloatingPointFaults();
    const long double reciprocalInertia = 1.0L / Sol.Inertia;
    // An Inertia of 0 is reported here, before 0 * inf turns it into an
    // invalid operation.
    CheckFloatingPointFaultsAfter(reciprocalInertia);

    const long double gravityFactor = (-Sol.Mass * Sol.G) * Sol.CMPos;
    const long double bandTorqueFactor = (Sol.SpringK * Sol.ArmLength) * Sol.ArmLength;
    const long double bandLoadFactor = Sol.SpringK * Sol.ArmLength;
    const long double weight = Sol.Mass * Sol.G;
    const int n = Sol.N;

    // One sweep from the first pendulum to the last. The sine of each band,
    // sin(P[j] - P[j+1]), is formed once and serves both pendulums it joins
    // and their friction loads; it is the same value every time it would be
    // formed, so the results are those of forming it afresh at every use.
    long double bandBehind = 0; // sin(P[i-1] - P[i]), the band towards pendulum 0
    for (int i = 0; i < n; ++i) {
        const long double bandAhead = i + 1 < n ? std::sin(P[i] - P[i + 1]) : 0.0L;
        long double b;
        if (i == 0)
            b = bandAhead;
        else if (i == n - 1)
            b = bandBehind;
        else
            b = bandAhead - bandBehind;

        const long double g = std::sin(P[i]) * gravityFactor;
        const long double c = b * bandTorqueFactor;
        long double a = (i == n - 1 ? g + c : g - c) * reciprocalInertia;

        if (V[i] != 0) {
            // sgn(V[i]): for a finite non-zero V[i] exactly the +1 or -1 that
            // |V[i]| / V[i] gives, without the division.
            const long double s = V[i] > 0 ? 1.0L : -1.0L;
            const long double f = ((s * reciprocalInertia) * Sol.Mu) * Sol.InnerRadius;
            const long double load = b * bandLoadFactor + weight;
            a = a - load * f;
        }
        A[i] = a;
        bandBehind = bandAhead;
    }
    CheckFloatingPointFaults();
}
