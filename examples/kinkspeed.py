"""The kink's speed against the drive's angular velocity: five runs of the
double engine, each until a second after the drive's turn, and a figure.

    python3 examples/kinkspeed.py [FIGURE.png]
"""

import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt

import soliton

omegas = [2, 4, 6, 8, 10]  # rad/s
speeds = []
for omega in omegas:
    chain = soliton.Chain(pendulums=300, angular_velocity=omega, precision="double")
    chain.run(time=2 * math.pi / omega + 1)
    speeds.append(chain.kinks().speed)
c0 = chain.theory()["c0"].value

plt.plot(omegas, speeds, "o-", label="kink")
plt.axhline(c0, ls="--", color="grey", label="c0")
plt.xlabel("drive's angular velocity (rad/s)")
plt.ylabel("kink speed (m/s)")
plt.legend()
plt.savefig(sys.argv[1] if len(sys.argv) > 1 else "kinkspeed.png", dpi=100)
for omega, speed in zip(omegas, speeds):
    print(f"{omega:g} rad/s: {speed:.4f} m/s = {speed / c0:.3f} c0")
