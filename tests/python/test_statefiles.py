"""State files and pickling: a chain saved and put back steps on as if it had
never stopped, in this process, in soliton-run and in other processes."""

import multiprocessing
import pickle

import numpy as np
import pytest

import soliton


def exact(values):
    """The bytes of values' numbers; an np.longdouble's 80 bits without its padding."""
    values = np.asarray(values).reshape(-1)
    if values.dtype == np.longdouble:
        return values.view(np.uint8).reshape(-1, values.itemsize)[:, :10].tobytes()
    return values.tobytes()


def row_bytes(chain):
    return exact(chain.angles), exact(chain.velocities), exact(chain.time)


def kinked_chain(precision, **keywords):
    chain = soliton.Chain(pendulums=30, precision=precision, **keywords)
    chain.place_kink("0.4", "0.3")
    return chain


@pytest.mark.parametrize("keywords", [{}, {"ends": "free-fixed", "integrator": "rkn4", "drive": "exact"}],
                         ids=["reference", "other ends and scheme"])
def test_a_saved_chain_goes_on_as_one_run_in_one_go(keywords, precision, run_program, tmp_path):
    whole = kinked_chain(precision, **keywords)
    whole.run(ticks=5)
    in_one_go = row_bytes(whole)
    del whole

    first = kinked_chain(precision, **keywords)
    first.run(ticks=2)
    saved = tmp_path / "state.npz"
    first.save_state(saved)
    course = tmp_path / "course.csv"
    first.course(ticks=3, state=True).to_csv(course, exact=True)
    assert row_bytes(first) == in_one_go
    del first

    reopened = soliton.Chain.from_state(saved)
    assert (reopened.precision, reopened.ends) == (precision, keywords.get("ends", "driven-free"))
    again = tmp_path / "again.csv"
    reopened.course(ticks=3, state=True).to_csv(again, exact=True)
    assert again.read_bytes() == course.read_bytes()
    assert row_bytes(reopened) == in_one_go
    assert course.read_bytes() == run_program("--start-from", str(saved), "--ticks", "3", "--state", "--exact")


def test_a_state_soliton_run_saved_is_put_back(precision, run_program, tmp_path):
    saved = tmp_path / "state.npz"
    run_program("--pendulums", "30", "--kink", "0.4:0.3", "--ticks", "2", "--precision", precision,
                "--save-state", str(saved))
    chain = kinked_chain(precision)
    chain.run(ticks=2)
    expected = row_bytes(chain)
    del chain
    assert row_bytes(soliton.Chain.from_state(saved)) == expected


def test_save_state_writes_what_numpy_reads(tmp_path):
    chain = kinked_chain("double")
    chain.run(steps=3)
    path = tmp_path / "state.npz"
    chain.save_state(path)
    with np.load(path) as archive:
        assert np.array_equal(archive["angles"].astype(np.float64), chain.angles)


def test_pickling_carries_the_whole_row(precision):
    chain = kinked_chain(precision, ends="fixed-free")
    chain.run(steps=7)
    before = row_bytes(chain)
    data = pickle.dumps(chain)
    copy = pickle.loads(data)
    assert row_bytes(copy) == before
    assert (copy.ends, copy.precision, copy.pendulums) == ("fixed-free", precision, 30)
    chain.run(steps=4)
    copy.run(steps=4)
    assert row_bytes(copy) == row_bytes(chain)


def advanced(chain):
    """The chain run on a tick, in a worker process."""
    chain.run(ticks=1)
    return chain


@pytest.mark.parametrize("method", ["fork", "spawn"])
def test_a_pool_of_processes_runs_chains(method):
    chains = [soliton.Chain(pendulums=20 + n, precision="double", angular_velocity=n + 2, threads=2)
              for n in range(3)]
    chains[0].run(steps=1)
    with multiprocessing.get_context(method).Pool(2) as pool:
        results = pool.map(advanced, chains)
    for chain, result in zip(chains, results):
        chain.run(ticks=1)
        assert row_bytes(result) == row_bytes(chain)


def advanced_row(chain):
    """The row of the chain run on a tick, in a worker process."""
    return row_bytes(advanced(chain))


def reopened_row(data):
    """The row of a pickled chain run on a tick, in a worker process."""
    return advanced_row(pickle.loads(data))


@pytest.mark.parametrize("method", ["fork", "spawn"])
def test_extended_chains_go_to_pools_while_the_parent_holds_one(method):
    # The parent holds an extended chain while the workers, forked with a
    # copy of it or spawned, load theirs and return them.
    alive = soliton.Chain(pendulums=20, friction="0.05")
    alive.run(steps=3)
    chains = [soliton.Chain(pendulums=20 + n, angular_velocity=n + 2, friction="0.05") for n in range(3)]
    with multiprocessing.get_context(method).Pool(2) as pool:
        results = pool.map(advanced, chains)
        row = pool.apply(reopened_row, (pickle.dumps(alive),))
    for chain, result in zip(chains, results):
        chain.run(ticks=1)
        assert row_bytes(result) == row_bytes(chain)
    alive.run(ticks=1)
    assert row == row_bytes(alive)


def test_bad_state_files_and_pickles_raise_value_error(tmp_path):
    cases = {"missing": None, "empty": b"", "not a zip": b"PK\x03\x04 not a zip archive"}
    for name, content in cases.items():
        path = tmp_path / name
        if content is not None:
            path.write_bytes(content)
        with pytest.raises(ValueError, match=str(path)):
            soliton.Chain.from_state(path)
    state = soliton.Chain(precision="double").__getstate__()
    with pytest.raises(ValueError, match="pickled Chain's state file: it is not a zip archive"):
        soliton.Chain.__new__(soliton.Chain).__setstate__(state[: len(state) // 2])


def test_from_state_takes_only_threads(tmp_path):
    path = tmp_path / "state.npz"
    soliton.Chain(precision="double").save_state(path)
    with pytest.raises(TypeError):
        soliton.Chain.from_state(path, pendulums=30)
    assert soliton.Chain.from_state(path, threads=1).pendulums == 22


def test_a_failed_save_raises_and_leaves_what_was_there(tmp_path):
    chain = soliton.Chain(precision="double")
    with pytest.raises(OSError, match="missing"):
        chain.save_state(tmp_path / "missing" / "state.npz")
    taken = tmp_path / "taken.npz"
    taken.mkdir()
    (taken / "inside").write_bytes(b"kept")
    with pytest.raises(OSError, match="taken.npz"):
        chain.save_state(taken)
    assert (taken / "inside").read_bytes() == b"kept"


def test_a_drive_again_due_at_the_saved_time_is_taken(precision, run_program, tmp_path):
    saved = tmp_path / "state.npz"
    run_program("--pendulums", "20", "--angular-velocity", "1000", "--precision", precision, "--steps", "200",
                "--drive-again-at", "0.015", "--save-state-at", f"0.015:{saved}")
    expected = run_program("--start-from", str(saved), "--steps", "40", "--exact")
    course = tmp_path / "course.csv"
    soliton.Chain.from_state(saved).course(steps=40).to_csv(course, exact=True)
    assert course.read_bytes() == expected
    # the drive again, due at the state's time, drives the first pendulum
    assert [line.split(",")[3] for line in expected.decode().splitlines()[1:3]] == ["0", "1"]
