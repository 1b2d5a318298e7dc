"""A chain's course is soliton-run's, byte for byte."""

import pytest

import soliton

# Each case: the chain's keywords, the kinks placed on it, the course's
# keywords, and the same run as soliton-run's options.
CASES = {
    "default chain": ({}, [], {"ticks": 4}, ["--ticks", "4"]),
    "placed kinks, every, kinks and state": (
        {"pendulums": 60},
        [("kink", "0.5", "0.8"), ("antikink", 2, "-0.5")],
        {"ticks": 5, "every": 2, "kinks": True, "state": True},
        ["--ticks", "5", "--every", "2", "--kinks", "--state", "--pendulums", "60", "--kink", "0.5:0.8",
         "--antikink", "2:-0.5"],
    ),
    "steps, another scheme": (
        {"pendulums": "30", "integrator": "rkn4", "drive": "exact", "dt": "2e-4"},
        [],
        {"steps": 7},
        ["--steps", "7", "--pendulums", "30", "--integrator", "rkn4", "--drive", "exact", "--dt", "2e-4"],
    ),
    "to a time": ({"angular_velocity": 3}, [], {"time": "0.07"}, ["--time", "0.07", "--angular-velocity", "3"]),
}


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
@pytest.mark.parametrize("exact", [True, False], ids=["exact", "decimal"])
def test_course_to_csv_is_the_runners_bytes(case, exact, precision, run_program, tmp_path):
    keywords, placed, course, options = case
    chain = soliton.Chain(precision=precision, **keywords)
    for kind, x0, v in placed:
        getattr(chain, "place_" + kind)(x0, v)
    path = tmp_path / "course.csv"
    chain.course(**course).to_csv(path, exact=exact)
    expected = run_program(*options, "--precision", precision, *(["--exact"] if exact else []))
    assert path.read_bytes() == expected


def test_a_course_goes_on_from_where_the_chain_stands(precision):
    """Two stretches give the rows of one, with the last row of the first
    as the first of the second."""
    chain = soliton.Chain(precision=precision, pendulums=25)
    whole = [tuple(row) for row in chain.course(ticks=4)]
    del chain
    chain = soliton.Chain(precision=precision, pendulums=25)
    head = chain.course(ticks=2)
    tail = chain.course(ticks=2)
    assert [row[2:] for row in whole[:3]] == [tuple(row)[2:] for row in head]
    assert [row[2:] for row in whole[2:]] == [tuple(row)[2:] for row in tail]
    assert list(tail["tick"]) == [0, 1, 2]


def test_a_sliced_course_writes_its_own_rows(tmp_path):
    chain = soliton.Chain(precision="double")
    course = chain.course(ticks=4)
    course[1::2].to_csv(tmp_path / "odd.csv")
    lines = (tmp_path / "odd.csv").read_text().splitlines()
    assert lines[0].startswith("run,tick,time,")
    assert [line.split(",")[1] for line in lines[1:]] == ["1", "3"]


def test_a_course_that_cannot_be_written_leaves_the_old_file(tmp_path):
    chain = soliton.Chain(precision="double")
    course = chain.course(ticks=1)
    with pytest.raises(OSError, match="missing"):
        course.to_csv(tmp_path / "missing" / "course.csv")
    target = tmp_path / "kept.csv"
    target.write_text("old")
    with pytest.raises(ValueError):
        course[["run", "tick", "time"]].to_csv(target)
    assert target.read_text() == "old"
