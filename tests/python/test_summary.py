"""A chain's summary is soliton-run's --summary row, field for field, whatever
was put on the row after the chain was built, and warns only of what the run
did."""

import csv
import io

import numpy as np
import pytest

import soliton


def write_profile(path, pendulums):
    lines = ["angle,angular_velocity"]
    lines += [f"{0.01 * j},{-0.002 * j}" for j in range(pendulums)]
    path.write_text("\n".join(lines) + "\n")


# Each case: the chain's keywords, what is put on it after it is built in
# order as (method, arguments), the run's keywords, and the same run as
# soliton-run's options. "PROFILE" stands for a profile file of the row's
# length.
CASES = {
    "kink on a ring": (
        {"pendulums": 100, "ends": "ring", "angular_velocity": 0},
        [("place_kink", ("2.3", "1"))],
        {"ticks": 120},
        ["--pendulums", "100", "--ends", "ring", "--angular-velocity", "0", "--kink", "2.3:1", "--ticks", "120"],
    ),
    "kink and antikink between fixed ends": (
        {"pendulums": 80, "ends": "fixed-fixed", "angular_velocity": 0},
        [("place_kink", ("0.8", "0.5")), ("place_antikink", (3, "-0.4"))],
        {"ticks": 60},
        ["--pendulums", "80", "--ends", "fixed-fixed", "--angular-velocity", "0", "--kink", "0.8:0.5",
         "--antikink", "3:-0.4", "--ticks", "60"],
    ),
    "driven row, fixed far end": (
        {"pendulums": 60, "ends": "driven-fixed"},
        [],
        {"ticks": 50},
        ["--pendulums", "60", "--ends", "driven-fixed", "--ticks", "50"],
    ),
    "breather": (
        {"pendulums": 60, "angular_velocity": 0},
        [("breather", ("8", "0.5", "0.1"))],
        {"ticks": 20},
        ["--pendulums", "60", "--angular-velocity", "0", "--breather", "8:0.5:0.1", "--ticks", "20"],
    ),
    "normal mode on free-free ends": (
        {"pendulums": 60, "ends": "free-free", "angular_velocity": 0},
        [("normal_mode", (3, "0.2"))],
        {"ticks": 20},
        ["--pendulums", "60", "--ends", "free-free", "--angular-velocity", "0", "--normal-mode", "3:0.2",
         "--ticks", "20"],
    ),
    "wave packet, thermal, then a kink": (
        {"pendulums": 60, "angular_velocity": 0},
        [("wave_packet", ("0.5", "0.1", "20", "0.3")), ("thermal", ("1e-4", 7)), ("place_kink", ("1.5", "0.3"))],
        {"ticks": 20},
        ["--pendulums", "60", "--angular-velocity", "0", "--wave-packet", "0.5:0.1:20:0.3", "--thermal", "1e-4:7",
         "--kink", "1.5:0.3", "--ticks", "20"],
    ),
    "profile on a ring": (
        {"pendulums": 60, "ends": "ring", "angular_velocity": 0},
        [("profile", ("PROFILE",))],
        {"ticks": 20},
        ["--pendulums", "60", "--ends", "ring", "--angular-velocity", "0", "--profile", "PROFILE", "--ticks", "20"],
    ),
}


def runner_summary(run_program, options):
    """soliton-run's summary for options as a dict of its header's fields."""
    header, row = list(csv.reader(io.StringIO(run_program(*options, "--summary", "--exact").decode())))
    return dict(zip(header, row))


def assert_same_fields(summary, expected):
    assert list(summary) == list(expected)
    for name, field in expected.items():
        value = summary[name]
        if field == "":
            assert value in (None, ""), name
        elif isinstance(value, str):
            assert value == field, name
        elif field.startswith(("0x", "-0x")):
            assert float(value) == float.fromhex(field), name
        else:
            assert value == np.longdouble(field), name


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_summary_after_placing_is_the_runners(case, run_program, tmp_path):
    keywords, placed, run, options = case
    profile = tmp_path / "profile.csv"
    write_profile(profile, keywords["pendulums"])
    chain = soliton.Chain(**keywords)
    for method, arguments in placed:
        getattr(chain, method)(*[profile if a == "PROFILE" else a for a in arguments])
    chain.run(**run)
    summary = chain.summary()
    expected = runner_summary(run_program, [str(profile) if o == "PROFILE" else o for o in options])
    assert_same_fields(summary, expected)
    assert summary["warning"] == ""


def test_a_ring_has_no_far_end_and_names_its_ends():
    chain = soliton.Chain(pendulums=100, ends="ring", angular_velocity=0)
    chain.place_kink("2", "1")
    chain.run(ticks=100)
    summary = chain.summary()
    assert summary["ends"] == "ring"
    assert summary["far-end-time"] is None
    assert summary["start"] == "kink=2:1"


@pytest.mark.parametrize("change", [
    lambda chain: chain.place_kink(1, "0.5"),
    lambda chain: chain.breather("8", "1"),
    lambda chain: chain.set_state(np.full(chain.pendulums, 0.3), np.zeros(chain.pendulums)),
], ids=["kink placed", "start put on", "row set"])
def test_adding_energy_between_runs_is_no_blow_up(change):
    chain = soliton.Chain(pendulums=60, ends="free-free")
    chain.run(ticks=2)
    assert not chain.driving
    change(chain)
    chain.run(ticks=2)
    assert chain.summary()["warning"] == ""
