#include "start/breather.h"

#include "model/exactmath.h"

#include <cmath>

namespace soliton {

BreatherValue BreatherAt(const BreatherPlacement& placement, long double x, long double c0, long double omega0)
{
    const long double ratio = placement.Frequency / omega0;
    const long double eps = std::sqrt(1 - ratio * ratio);
    const long double eta = eps / ratio;
    const long double beta = placement.Speed / c0;
    const long double gamma = 1 / std::sqrt(1 - beta * beta);
    const long double d = c0 / omega0;
    const long double offset = x - placement.Position;
    // The envelope's argument and the breather's own phase at t = 0.
    const long double s = eps * gamma * offset / d;
    const long double phase = -placement.Frequency * gamma * placement.Speed * offset / (c0 * c0);
    // 1 / cosh s and tanh s through exp(-|s|), finite for any s.
    const long double e = ExactExp(-std::fabs(s));
    const long double sech = 2 * e / (1 + e * e);
    const long double tanh = std::copysign((1 - e * e) / (1 + e * e), s);
    const long double a = eta * std::cos(phase) * sech;
    // d/dt of eta cos(theta) sech(s), theta = omega_b gamma (t - v (x - x0) / c0^2)
    // and s = eps gamma (x - x0 - v t) / d.
    const long double aDot = eta * gamma * sech *
                             (-placement.Frequency * std::sin(phase) + eps * placement.Speed / d * std::cos(phase) * tanh);
    BreatherValue value;
    value.Angle = 4 * ExactAtan(a);
    value.AngularVelocity = 4 * aDot / (1 + a * a);
    return value;
}

long double BreatherAmplitude(long double frequency, long double omega0)
{
    const long double ratio = frequency / omega0;
    return 4 * ExactAtan(std::sqrt(1 - ratio * ratio) / ratio);
}

} // namespace soliton
