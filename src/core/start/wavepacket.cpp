/*
 * Evaluates the packet at t = 0. The Gaussian envelope times cos(phase) gives the angle, and times
 * omega sin(phase) gives the angular velocity, the time derivative of cos(phase - omega t) at t =
 * 0.
 */
#include "start/wavepacket.h"

#include "model/exactmath.h"

#include <cmath>

namespace soliton {

WavePacketValue WavePacketAt(const WavePacketPlacement& placement, long double x, long double omega)
{
    const long double offset = (x - placement.Centre) / placement.Width;
    const long double envelope = placement.Amplitude * ExactExp(-offset * offset / 2);
    const long double phase = placement.Wavenumber * (x - placement.Centre);
    WavePacketValue value;
    value.Angle = envelope * std::cos(phase);
    value.AngularVelocity = envelope * omega * std::sin(phase);
    return value;
}

} // namespace soliton
