"""The Python package's speed, in one process, medians of interleaved repeats:

1. Chain(...).run(ticks=T) against the same run driven from C++, for both
   engines at N = 22 and N = 10 000;
2. reading the angles of a double row of 10^5 pendulums, against a NumPy copy
   of them;
3. the plain vectorised NumPy step a researcher would write, against the
   module's double engine at threads=1, per pendulum-step at N = 10 000.

    python3 tools/bench/python_bench.py [--repeats R] [--long-ticks EXTENDED DOUBLE]

Run by scripts/bench with the build's python folder on PYTHONPATH.
"""

import argparse
import statistics
import time
import timeit

import numpy as np

import soliton
import soliton_bench_driver


def interleaved(calls, repeats):
    """Median seconds of each call, the calls taking turns."""
    times = {name: [] for name in calls}
    for _ in range(repeats):
        for name, call in calls.items():
            start = time.perf_counter()
            call()
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(values) for name, values in times.items()}


def python_against_cpp(repeats, long_ticks):
    print("run(ticks=T) from Python against the same run from C++ (threads=1):")
    print(f"{'engine':>9} {'N':>6} {'ticks':>6} {'Python s':>10} {'C++ s':>10} {'ratio':>7}")
    for precision in ("extended", "double"):
        for pendulums, ticks in ((22, 334), (10000, long_ticks[precision])):
            def python():
                soliton.Chain(precision=precision, pendulums=pendulums, threads=1).run(ticks=ticks)

            def cpp():
                soliton_bench_driver.run_ticks(precision, pendulums, ticks, 1)

            medians = interleaved({"python": python, "cpp": cpp}, repeats)
            print(f"{precision:>9} {pendulums:>6} {ticks:>6} {medians['python']:>10.4f} {medians['cpp']:>10.4f} "
                  f"{medians['python'] / medians['cpp']:>7.4f}")


def reading_angles():
    chain = soliton.Chain(precision="double", pendulums=100000)
    chain.step()
    number = 100000
    read = statistics.median(timeit.repeat(lambda: chain.angles, number=number, repeat=7)) / number
    copied = statistics.median(timeit.repeat(lambda: chain.angles.copy(), number=2000, repeat=7)) / 2000
    print("Reading the angles of 10^5 double pendulums:")
    print(f"  chain.angles          {read * 1e9:10.1f} ns (median)")
    print(f"  chain.angles.copy()   {copied * 1e9:10.1f} ns (median)")


class NumpyChain:
    """The row's equations stepped as a researcher would in NumPy: the
    textbook fourth-order Runge-Kutta-Nystrom scheme, every pendulum free,
    the band sines formed once per evaluation, vectorised over the row."""

    def __init__(self, pendulums, dt=1e-4, arm=0.34, cm=0.17, inertia=0.004875, mass=0.54, spacing=0.047,
                 prestression=3.7):
        self.dt = dt
        self.gravity = -mass * 9.81 * cm / inertia
        self.bands = (prestression / spacing) * arm * arm / inertia
        x = np.arange(pendulums) * spacing
        self.phi = 4 * np.arctan(np.exp(np.clip(-(x - x[pendulums // 2]) / 0.15, -700, 700)))
        self.omega = np.zeros(pendulums)
        self.torque = np.zeros(pendulums)

    def accel(self, phi):
        band = np.sin(phi[:-1] - phi[1:])
        torque = self.torque
        torque[:] = 0
        torque[:-1] -= band
        torque[1:] += band
        return self.gravity * np.sin(phi) + self.bands * torque

    def step(self):
        h = self.dt
        phi, omega = self.phi, self.omega
        k1 = self.accel(phi)
        k2 = self.accel(phi + (h / 2) * omega + (h * h / 8) * k1)
        k3 = self.accel(phi + (h / 2) * omega + (h * h / 8) * k2)
        k4 = self.accel(phi + h * omega + (h * h / 2) * k3)
        self.phi = phi + h * omega + (h * h / 6) * (k1 + k2 + k3)
        self.omega = omega + (h / 6) * (k1 + 2 * k2 + 2 * k3 + k4)


def numpy_against_engine(repeats):
    pendulums, steps = 10000, 300  # the steps of a tick
    numpy_chain = NumpyChain(pendulums)
    chain = soliton.Chain(precision="double", pendulums=pendulums, threads=1)
    chain.set_state(numpy_chain.phi, numpy_chain.omega)

    def numpy_steps():
        for _ in range(steps):
            numpy_chain.step()

    # A tick is 300 steps with one sample after them; run(steps=) would
    # sample (front, energies, kink tracker) after every step.
    medians = interleaved({"numpy": numpy_steps, "module": lambda: chain.run(ticks=1)}, repeats)
    per = {name: value / (steps * pendulums) * 1e9 for name, value in medians.items()}
    print("A double step per pendulum-step at N = 10 000, threads=1:")
    print(f"  plain NumPy          {per['numpy']:8.2f} ns")
    print(f"  the module's engine  {per['module']:8.2f} ns   ({per['numpy'] / per['module']:.2f} x faster)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--long-ticks", type=int, nargs=2, default=[334, 334], metavar=("EXTENDED", "DOUBLE"),
                        help="ticks of the runs at N = 10 000 in each engine (default 334 each)")
    arguments = parser.parse_args()
    python_against_cpp(arguments.repeats, dict(zip(("extended", "double"), arguments.long_ticks)))
    reading_angles()
    numpy_against_engine(arguments.repeats)


if __name__ == "__main__":
    main()
