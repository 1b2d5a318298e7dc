"""The chain's interface: values given, the row read and put, figures,
kinks, summary and map."""

import csv
import io

import numpy as np
import pytest

import soliton


def test_double_angles_stay_at_one_address_and_show_each_new_row():
    chain = soliton.Chain(precision="double", pendulums=40)
    angles, velocities = chain.angles, chain.velocities
    address = angles.__array_interface__["data"][0]
    assert not angles.flags.writeable and not velocities.flags.writeable
    seen = [angles.copy()]
    for call in (lambda: chain.step(), lambda: chain.step(5), lambda: chain.run(ticks=1),
                 lambda: chain.course(steps=2), lambda: chain.place_kink("1", "0.3"), lambda: chain.drive_again()):
        call()
        assert chain.angles is angles
        assert angles.__array_interface__["data"][0] == address
        assert not np.array_equal(angles, seen[-1]), "the array shows the new row"
        seen.append(angles.copy())
    with pytest.raises(ValueError):
        angles[0] = 1.0


def test_the_stable_row_outlives_its_chain():
    chain = soliton.Chain(precision="double", pendulums=10)
    chain.step(3)
    angles = chain.angles
    kept = angles.copy()
    del chain
    assert np.array_equal(angles, kept)


def test_extended_rows_hold_every_bit():
    chain = soliton.Chain(pendulums=5)
    tiny = np.longdouble(1) + np.finfo(np.longdouble).eps  # no double holds it
    angles = np.array([0, tiny, 2, 3, 4], dtype=np.longdouble)
    velocities = -angles * tiny
    chain.set_state(angles, velocities)
    assert chain.angles.dtype == np.longdouble
    assert np.array_equal(chain.angles, angles) and np.array_equal(chain.velocities, velocities)
    assert chain.angles[1] != 1


@pytest.mark.parametrize(
    "given, same_as",
    [(0.1, "0.1000000000000000055511151231257827021181583404541015625"),
     (np.longdouble("0.1"), "0.1"),
     (3, "3"),
     (np.float32(0.25), "0.25"),
     ("1e-4", "0.0001")],
    ids=["float: its double", "longdouble: its 80 bits", "int", "numpy float", "str: the runner's text"])
def test_values_are_taken_exactly(given, same_as):
    one = soliton.Chain(precision="double", pendulums=3, spacing=given).summary()["spacing"]
    other = soliton.Chain(precision="double", pendulums=3, spacing=same_as).summary()["spacing"]
    assert one == other
    assert isinstance(one, np.longdouble)


def test_a_float_and_its_decimal_text_are_different_chains():
    assert (soliton.Chain(precision="double", pendulums=3, dt=0.1).summary()["dt"]
            != soliton.Chain(precision="double", pendulums=3, dt="0.1").summary()["dt"])


def test_set_state_puts_the_row_all_or_nothing(precision):
    chain = soliton.Chain(precision=precision, pendulums=4)
    chain.set_state([0.5, 1, 1.5, 2], np.zeros(4))
    before = np.array(chain.angles, dtype=np.longdouble)
    refused = [([1, 2, 3], np.zeros(4)), ([[1, 2], [3, 4]], np.zeros(4)), ("row", "row")]
    if precision == "double":  # beyond what double holds
        refused.append((np.array([0, 0, 0, "1e400"], dtype=np.longdouble), np.zeros(4)))
    for angles, velocities in refused:
        with pytest.raises(ValueError):
            chain.set_state(angles, velocities)
        assert np.array_equal(np.array(chain.angles, dtype=np.longdouble), before)


@pytest.mark.parametrize("bad", [np.nan, np.inf, -np.inf], ids=["nan", "inf", "-inf"])
@pytest.mark.parametrize("where", ["angles", "velocities"])
def test_set_state_refuses_what_no_state_file_holds(bad, where, precision, tmp_path):
    chain = soliton.Chain(precision=precision, pendulums=4)
    before = np.array(chain.angles, dtype=np.longdouble)
    row = {"angles": np.zeros(4), "velocities": np.zeros(4)}
    row[where][2] = bad
    with pytest.raises(ValueError, match=where + r"\[2\]"):
        chain.set_state(row["angles"], row["velocities"])
    assert np.array_equal(np.array(chain.angles, dtype=np.longdouble), before)
    chain.save_state(tmp_path / "state.npz")
    del chain
    assert np.array_equal(np.array(soliton.Chain.from_state(tmp_path / "state.npz").angles), before)


def test_a_time_already_passed_raises_and_runs_nothing(precision):
    chain = soliton.Chain(precision=precision, pendulums=10)
    chain.run(ticks=2)
    time = chain.time
    half = time / 2
    for call in (lambda: chain.run(time=half), lambda: chain.course(time=float(half)),
                 lambda: chain.space_time_map(time=0)):
        with pytest.raises(ValueError, match="before the chain's time"):
            call()
        assert chain.time == time
    chain.run(time=time)
    assert chain.time == time


def test_energies_are_the_courses(precision):
    chain = soliton.Chain(precision=precision)
    last = chain.course(ticks=2)[-1]
    energies = chain.energies
    assert energies._fields == ("kinetic", "potential", "spring", "total")
    assert all(isinstance(value, np.longdouble) for value in energies)
    assert tuple(energies) == (last["kinetic"], last["potential"], last["spring"], last["total"])
    assert chain.time == last["time"] and chain.front == last["front"] and chain.driving == last["driving"]


def test_theory_gives_figures_with_units():
    figures = soliton.Chain(precision="double").theory()
    assert figures["c0"].unit == "m/s" and figures["c0"].value == pytest.approx(2.0307, rel=1e-4)
    assert figures["E0"].unit == "J"
    # the row's own kink holds less than the continuum's
    assert figures["discrete_E_s"].value < figures["E0"].value
    assert all(isinstance(figure, soliton.Figure) and figure.label for figure in figures.values())


def test_the_tracker_follows_a_placed_kink():
    chain = soliton.Chain(precision="double", pendulums=120, angular_velocity=0)
    assert chain.kinks().position is None
    chain.place_kink(1, "0.6")
    chain.run(time="0.6")
    kinks = chain.kinks()
    assert kinks.charge == 1 and kinks.net_charge == 1 and kinks.crossings == 1
    assert kinks.speed == pytest.approx(0.6, rel=0.05)
    assert kinks.position == pytest.approx(1 + 0.6 * 0.6, abs=0.05)


def test_summary_is_the_runners_row(precision, run_program):
    chain = soliton.Chain(precision=precision, angular_velocity=8)
    chain.run(ticks=40)
    summary = chain.summary()
    text = run_program("--ticks", "40", "--angular-velocity", "8", "--precision", precision, "--summary",
                       "--exact").decode()
    header, row = list(csv.reader(io.StringIO(text)))
    assert list(summary) == header
    for name, field in zip(header, row):
        value = summary[name]
        if field == "":
            assert value in (None, ""), name
        elif isinstance(value, str):
            assert value == field, name
        elif field.startswith(("0x", "-0x")):
            assert float(value) == float.fromhex(field), name
        else:
            assert value == np.longdouble(field), name
    assert summary["drive-end"] is not None and summary["ended"] == "ok"


def test_the_map_has_a_line_per_row_and_a_column_per_bin():
    chain = soliton.Chain(precision="double", pendulums=50)
    image = chain.space_time_map(ticks=6, every=2)
    assert image.shape == (4, 50, 3) and image.dtype == np.uint8
    assert (image[0, 1:] == image[0, -1]).all(), "the row at rest is one colour"
    binned = soliton.Chain(precision="double", pendulums=50).space_time_map(ticks=1, columns=7)
    assert binned.shape == (2, 7, 3)


def test_the_map_is_the_runners(run_program, tmp_path):
    matplotlib_image = pytest.importorskip("matplotlib.image")
    chain = soliton.Chain(precision="double", pendulums=40, angular_velocity=20)
    image = chain.space_time_map(ticks=5, every=2, columns=16)
    run_program("--precision", "double", "--pendulums", "40", "--angular-velocity", "20", "--ticks", "5", "--every",
                "2", "--map", str(tmp_path / "map.png"))
    drawn = np.rint(matplotlib_image.imread(tmp_path / "map.png")[..., :3] * 255).astype(np.uint8)
    assert drawn.shape == (4, 40, 3)
    binned = soliton.Chain(precision="double", pendulums=40, angular_velocity=20).space_time_map(ticks=5, every=2)
    assert np.array_equal(binned, drawn)
    assert image.shape == (4, 16, 3)


def test_drive_again_turns_the_first_pendulum_once_more():
    chain = soliton.Chain(precision="double")
    chain.run(time=7)
    assert not chain.driving
    chain.drive_again()
    assert chain.driving
    with pytest.raises(RuntimeError, match="max-angle"):
        soliton.Chain(precision="double", max_angle_mode=True).drive_again()


def test_help_shows_the_docstrings():
    text = soliton.Chain.__doc__ + soliton.Chain.run.__doc__ + soliton.Chain.course.__doc__
    for words in ("precision", "exact double value", "KeyboardInterrupt", "ticks", "to_csv"):
        assert words in text
    assert "np.longdouble" in soliton.Chain.angles.__doc__


def angle_bytes(chain):
    return np.asarray(chain.angles).tobytes(), np.asarray(chain.velocities).tobytes()


def test_a_chain_made_again_gives_the_same_angles():
    # A chain with friction deleted and made again, as a notebook cell run
    # twice: the second starts from nothing of the first.
    runs = []
    for _ in range(3):
        c = soliton.Chain(friction="0.05")
        c.run(time=12)
        runs.append(angle_bytes(c))
        del c
    assert runs[1] == runs[0] and runs[2] == runs[0]


def test_extended_chains_alive_at_once_step_as_each_alone():
    keywords = [{"friction": "0.05", "angular_velocity": 30}, {"pendulums": 31, "friction": "0.02"}]
    together = [soliton.Chain(**k) for k in keywords]
    for _ in range(3):
        for chain in together:
            chain.run(ticks=20)
    for k, chain in zip(keywords, together):
        alone = soliton.Chain(**k)
        for _ in range(3):
            alone.run(ticks=20)
        assert angle_bytes(alone) == angle_bytes(chain)


def test_parameters_are_the_runs_and_read_only(precision):
    chain = soliton.Chain(precision=precision, pendulums=7, dt=0.1, spacing="0.03", friction="0.05")
    parameters = chain.parameters
    assert list(parameters) == list(soliton.PARAMETERS) + ["max_angle_mode"]
    assert parameters["pendulums"] == 7 and parameters["max_angle_mode"] is False
    assert parameters["dt"] == np.longdouble(0.1) and parameters["dt"] != np.longdouble("0.1")
    assert parameters["spacing"] == np.longdouble("0.03") and parameters["friction"] == np.longdouble("0.05")
    assert all(isinstance(parameters[name], np.longdouble) for name in soliton.PARAMETERS if name != "pendulums")
    with pytest.raises(TypeError):
        parameters["dt"] = 1
    assert float(chain.summary()["spacing"]) == float(parameters["spacing"])


def test_positions_are_where_a_kink_is_placed():
    chain = soliton.Chain(pendulums=50, spacing="0.03", ends="free-free")
    x = chain.positions()
    assert x.dtype == np.longdouble and len(x) == 50
    assert x[0] == 0 and x[49] == 49 * np.longdouble("0.03")
    chain.place_kink(x[20], 0)
    centre = np.argmin(np.abs(np.asarray(chain.angles, dtype=float) - np.pi))
    assert centre in (19, 20, 21)
