"""A row of pendulums coupled by elastic bands, in which a kink runs.

The engines, figures, kink tracker and space-time map of soliton-run, one
import away: a Chain is built and stepped through the same run as
soliton-run, so its courses are soliton-run's to the bit.

    >>> import soliton
    >>> chain = soliton.Chain(pendulums=200, precision="double")
    >>> chain.run(time=2)
    >>> chain.kinks().speed
"""

import numpy as np

from ._soliton import PARAMETERS, Chain, Energies, Figure, Kinks, Tick, _course_csv, threads

__all__ = ["Chain", "Course", "Energies", "Figure", "Kinks", "Tick", "PARAMETERS", "threads"]


class Course(np.ndarray):
    """The course of a run: a structured array with the columns of
    soliton-run's CSV (run, tick or step, time, driving, front, kinetic,
    potential, spring, total; with kinks=True kink_position, kink_speed (NaN
    where the CSV has an empty field) and charge; with state=True the rows
    phi and omega). Times and energies are np.longdouble, exact."""

    def to_csv(self, path, exact=False):
        """Writes the course to path as soliton-run writes it, byte for byte:
        numbers with 21 significant digits, or with exact=True as C99
        hexadecimal floats (soliton-run --exact). The file is replaced only
        once it is written whole; OSError says why it could not be."""
        names = self.dtype.names
        pendulums = self.dtype["phi"].shape[0] if "phi" in names else 0
        _course_csv(np.asarray(self), path, bool(exact), "step" in names, "charge" in names,
                    "phi" in names, pendulums)


def _course(self, *, ticks=None, steps=None, time=None, every=1, kinks=False, state=False):
    """Runs the chain on as run() does and returns its course as a Course.

    Exactly one of ticks, steps or time, as for run(). The course holds the
    row as found (tick 0), every every-th tick or step and the last, as
    soliton-run's --every keeps them; kinks=True adds the kink tracker's
    columns (its fit starting afresh with the course), state=True every
    angle and angular velocity. course(...).to_csv(path, exact=True) of a
    fresh chain is soliton-run --exact's output for the same run."""
    array = self._course(ticks=ticks, steps=steps, time=time, every=every, kinks=kinks, state=state)
    return array.view(Course)


Chain.course = _course
