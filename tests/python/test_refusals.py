"""What the chain refuses, and how: the runner's messages as ValueError,
faults as FloatingPointError, nothing that can crash the interpreter."""

import os
import signal
import threading

import numpy as np
import pytest

import soliton

# The runner's bad input, tried from Python: (keywords, words the message holds).
REFUSED_CHAINS = {
    "comma in a float": ({"dt": "0,1"}, ["--dt", "'0,1'"]),
    "point in the count": ({"pendulums": "2.5"}, ["--pendulums", "'2.5'"]),
    "count as a float": ({"pendulums": 2.5}, ["--pendulums", "'2.5'"]),
    "not a number": ({"mass": "heavy"}, ["--mass", "'heavy'"]),
    "infinite float": ({"mass": float("inf")}, ["--mass", "'inf'"]),
    "nan": ({"spacing": float("nan")}, ["--spacing", "'nan'"]),
    "count beyond 32 bits": ({"pendulums": 2**40}, ["--pendulums"]),
    "one pendulum": ({"pendulums": 1}, ["at least 2, not 1"]),
    "negative count": ({"pendulums": -5}, ["at least 2, not -5"]),
    "zero spacing": ({"spacing": 0}, ["spacing", "division by zero"]),
    "too many pendulums": ({"pendulums": 2147483647}, ["2147483647 pendulums", "memory"]),
    "too many in double": ({"pendulums": 2147483647, "precision": "double"}, ["in double precision"]),
    "arm beyond double": ({"arm_length": "1e400", "precision": "double"}, ["arm length", "1e+400"]),
    "zero time step": ({"dt": 0}, ["--dt", "'0'", "not above zero"]),
    "negative time step": ({"dt": "-1e-4"}, ["--dt", "'-1e-4'"]),
    "unknown precision": ({"precision": "float"}, ["--precision", "'float'"]),
    "unknown integrator": ({"integrator": "rk4"}, ["--integrator", "'rk4'"]),
    "unknown drive": ({"drive": "free"}, ["--drive", "'free'"]),
    "symplectic held": ({"integrator": "symplectic"}, ["symplectic", "held"]),
    "symplectic with friction": ({"integrator": "symplectic", "drive": "exact", "friction": "0.1"},
                                 ["symplectic", "0.1"]),
    "zero threads": ({"threads": 0}, ["threads", "'0'"]),
    "threads beyond the bound": ({"threads": 100000}, ["threads", "'100000'"]),
    "a missing setup": ({"setup": "/nonexistent/setup.json"}, ["/nonexistent/setup.json"]),
}


@pytest.mark.parametrize("case", REFUSED_CHAINS.values(), ids=REFUSED_CHAINS.keys())
def test_refused_chains_raise_the_runners_message(case):
    keywords, said = case
    setup = keywords.pop("setup", None)
    with pytest.raises(ValueError) as refused:
        if setup:
            soliton.Chain.from_setup(setup, **keywords)
        else:
            soliton.Chain(**keywords)
    for words in said:
        assert words in str(refused.value)


@pytest.mark.parametrize("keywords", [{"pendulum": 5}, {"scale": 300}, {"mass": True}, {"mass": [1]},
                                      {"precision": 2}])
def test_wrong_keywords_and_types_raise_type_error(keywords):
    with pytest.raises(TypeError):
        soliton.Chain(**keywords)


REFUSED_CALLS = {
    "two lengths": (lambda c: c.run(ticks=1, steps=1), TypeError),
    "no length": (lambda c: c.run(), TypeError),
    "negative steps": (lambda c: c.step(-1), ValueError),
    "ticks beyond 32 bits": (lambda c: c.run(ticks=2**31), ValueError),
    "word for a time": (lambda c: c.run(time="soon"), ValueError),
    "negative time": (lambda c: c.run(time=-0.5), ValueError),
    "time beyond the tick count": (lambda c: c.run(time="1e30"), ValueError),
    "every zero": (lambda c: c.course(ticks=1, every=0), ValueError),
    "kink off the row": (lambda c: c.place_kink(100, 0), ValueError),
    "kink faster than c0": (lambda c: c.place_antikink(0.5, 50), ValueError),
    "kink as words": (lambda c: c.place_kink("here", "fast"), ValueError),
    "map of no columns": (lambda c: c.space_time_map(ticks=1, columns=0), ValueError),
    "course of another array": (lambda c: soliton.Course.to_csv(np.zeros(3).view(soliton.Course), "x.csv"),
                                TypeError),
}


@pytest.mark.parametrize("case", REFUSED_CALLS.values(), ids=REFUSED_CALLS.keys())
def test_refused_calls_raise_and_change_nothing(case, precision):
    call, error = case
    chain = soliton.Chain(precision=precision, pendulums=8)
    chain.step(3)
    before = (chain.time, np.array(chain.angles, dtype=np.longdouble))
    with pytest.raises(error):
        call(chain)
    assert chain.time == before[0]
    assert np.array_equal(np.array(chain.angles, dtype=np.longdouble), before[1])


@pytest.mark.parametrize("precision, dt, steps", [("extended", "1e2463", 100), ("double", "1e200", 40)])
def test_a_fault_raises_floating_point_error_where_it_came(precision, dt, steps):
    chain = soliton.Chain(precision=precision, dt=dt)
    with pytest.raises(FloatingPointError, match="of run 1"):
        chain.step(steps)
    assert chain.summary()["ended"].startswith("Floating point")


def test_a_refused_count_is_a_value_error_whatever_lives():
    alive = [soliton.Chain(pendulums=7), soliton.Chain(pendulums=9), soliton.Chain(precision="double")]
    for precision in ("extended", "double"):
        with pytest.raises(ValueError, match="at least 2, not 1"):
            soliton.Chain(pendulums=1, precision=precision)
    assert [chain.pendulums for chain in alive] == [7, 9, 22]
    soliton.Chain()


def test_threads_set_the_process_and_change_no_result():
    soliton.Chain(precision="double", threads=3)
    with pytest.raises(ValueError):
        soliton.Chain(precision="double", threads=2, pendulums=1)
    assert soliton.threads() == 3, "a refused chain leaves the thread count"
    rows = []
    for threads in (1, 2, 1):
        chain = soliton.Chain(precision="double", pendulums=5000, threads=threads)
        assert soliton.threads() == threads
        chain.step(3)
        rows.append(chain.angles.copy())
    assert np.array_equal(rows[0], rows[1])


def test_a_chain_is_busy_while_another_thread_runs_it():
    chain = soliton.Chain(precision="double", pendulums=30)
    in_tick = threading.Event()
    go_on = threading.Event()
    read_in_tick = []

    def on_tick(tick):
        read_in_tick.append(chain.time)  # the run's own callback may read
        if tick.count == 1:
            in_tick.set()
            go_on.wait()

    worker = threading.Thread(target=chain.run, kwargs={"ticks": 2, "on_tick": on_tick})
    worker.start()
    in_tick.wait()
    try:
        for call in (lambda: chain.step(), lambda: chain.time, lambda: chain.angles, lambda: chain.summary(),
                     lambda: chain.set_state(np.zeros(30), np.zeros(30))):
            with pytest.raises(RuntimeError, match="busy"):
                call()
    finally:
        go_on.set()
        worker.join()
    assert len(read_in_tick) == 2
    chain.step()  # free again


def test_an_exception_in_on_tick_ends_the_run_there(precision):
    chain = soliton.Chain(precision=precision)

    def on_tick(tick):
        if tick.count == 2:
            raise LookupError("enough")

    with pytest.raises(LookupError, match="enough"):
        chain.run(ticks=10, on_tick=on_tick)
    assert chain.time == pytest.approx(2 * 300 * 1e-4)
    chain.run(ticks=1)


def test_ctrl_c_stops_the_run_at_the_step_boundary(precision):
    chain = soliton.Chain(precision=precision)
    ticks = []

    def on_tick(tick):
        ticks.append(tick)
        if tick.count == 1:
            os.kill(os.getpid(), signal.SIGINT)

    with pytest.raises(KeyboardInterrupt):
        chain.run(ticks=1000, on_tick=on_tick)
    assert len(ticks) == 1
    assert chain.time == ticks[0].time, "the row stays at the tick the signal came in"
    assert chain.summary()["ended"].startswith("Interrupted by SIGINT")
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
    chain.run(ticks=1)


def test_max_angle_mode_takes_a_bool_and_names_itself():
    with pytest.raises(TypeError, match="max_angle_mode: True or False, not 'no'"):
        soliton.Chain(max_angle_mode="no", precision="double")
    soliton.Chain(max_angle_mode=np.bool_(True), precision="double")


# A Chain made by __new__ alone never read what no constructor wrote: run in a
# process of its own, where a crash would show as its exit status.
NEW_WITHOUT_INIT = """
import soliton
first = soliton.Chain(pendulums=20, precision="double")
first.course(ticks=1)
made = soliton.Chain.__new__(soliton.Chain)
uses = [lambda: made.angles, lambda: repr(made), lambda: made.run(ticks=1), lambda: made.pendulums,
        lambda: made.save_state("never.npz"), lambda: made.energies, lambda: made.course(ticks=1)]
for use in uses:
    try:
        use()
    except TypeError as refused:
        assert "Chain.__new__ without __init__" in str(refused), refused
    else:
        raise SystemExit("not refused")
print("refused", len(uses))
"""


def test_a_chain_made_without_init_is_refused(tmp_path):
    import subprocess
    import sys
    done = subprocess.run([sys.executable, "-c", NEW_WITHOUT_INIT], capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "refused 7\n"
    assert not (tmp_path / "never.npz").exists()


# A path is a str or an os.PathLike; bytes are refused, not written as a file
# named "b'...'".
def test_paths_of_bytes_are_refused(tmp_path):
    chain = soliton.Chain(pendulums=5, precision="double")
    course = chain.course(ticks=1)
    for write in (chain.save_state, course.to_csv, soliton.Chain.from_state, soliton.Chain.from_setup):
        with pytest.raises(TypeError, match="a path is a str or an os.PathLike naming a file, not bytes"):
            write(os.fsencode(tmp_path / "x"))
    assert list(tmp_path.iterdir()) == []
    chain.save_state(tmp_path / "state.npz")
    course.to_csv(str(tmp_path / "course.csv"))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["course.csv", "state.npz"]
