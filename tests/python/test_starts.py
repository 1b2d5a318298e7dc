"""The ends of the row and the starting states: the runner's, put on a chain."""

import pytest

import soliton


def write_profile(path, pendulums):
    lines = ["angle,angular_velocity"]
    lines += [f"{0.01 * j},{-0.002 * j}" for j in range(pendulums)]
    path.write_text("\n".join(lines) + "\n")


# Each case: the chain's keywords, the starts put on it in order as (method,
# arguments), and the same starts as soliton-run's options. "PROFILE" stands
# for a profile file of the row's length.
STARTS = {
    "breather at rest": ({}, [("breather", ("8", "0.5"))], ["--breather", "8:0.5"]),
    "moving breather, float values": ({}, [("breather", (9.5, 0.375, -0.25))], ["--breather", "9.5:0.375:-0.25"]),
    "normal mode on free-free ends": ({"ends": "free-free"}, [("normal_mode", (3, "0.2"))],
                                      ["--ends", "free-free", "--normal-mode", "3:0.2"]),
    "wave packet then thermal": ({}, [("wave_packet", ("0.5", "0.1", "20", "0.3")), ("thermal", ("1e-4", 7))],
                                 ["--wave-packet", "0.5:0.1:20:0.3", "--thermal", "1e-4:7"]),
    "profile, then a breather on a ring": ({"ends": "ring"}, [("profile", ("PROFILE",)), ("breather", ("10", "0.3"))],
                                           ["--ends", "ring", "--profile", "PROFILE", "--breather", "10:0.3"]),
}


@pytest.mark.parametrize("case", STARTS.values(), ids=STARTS.keys())
def test_a_started_row_is_the_runners(case, precision, run_program, tmp_path):
    keywords, starts, options = case
    profile = tmp_path / "profile.csv"
    write_profile(profile, 40)
    chain = soliton.Chain(pendulums=40, angular_velocity=0, precision=precision, **keywords)
    for method, arguments in starts:
        getattr(chain, method)(*[profile if a == "PROFILE" else a for a in arguments])
    path = tmp_path / "course.csv"
    chain.course(steps=3, state=True).to_csv(path, exact=True)
    options = [str(profile) if o == "PROFILE" else o for o in options]
    expected = run_program("--pendulums", "40", "--angular-velocity", "0", "--precision", precision, *options,
                           "--steps", "3", "--state", "--exact")
    assert path.read_bytes() == expected


def test_a_kink_on_a_ring_has_charge_one():
    chain = soliton.Chain(pendulums=200, ends="ring", angular_velocity=0, precision="double")
    assert chain.ends == "ring"
    assert "ends='ring'" in repr(chain)
    chain.place_kink("4.7", "1")
    chain.run(ticks=2)
    kinks = chain.kinks()
    assert (kinks.charge, kinks.net_charge) == (1, 1)


def test_ends_name_the_chains_and_default_to_the_reference():
    assert soliton.Chain(precision="double").ends == "driven-free"
    assert soliton.Chain(precision="double", ends="fixed-fixed").ends == "fixed-fixed"


# Each case: the chain's keywords, the start refused, words its message holds.
REFUSED_STARTS = {
    "breather above the gap": ({}, ("breather", ("100", "0.5")), ["--breather", "gap"]),
    "breather off the row": ({}, ("breather", ("8", "50")), ["--breather"]),
    "breather as fast as c0": ({}, ("breather", ("8", "0.5", "3")), ["--breather"]),
    "mode beyond the row's": ({}, ("normal_mode", (99, "0.1")), ["--normal-mode"]),
    "mode on a turning drive": ({"angular_velocity": 3}, ("normal_mode", (1, "0.1")), ["--normal-mode"]),
    "packet of no width": ({}, ("wave_packet", ("0.5", 0, "1", "0.1")), ["--wave-packet"]),
    "packet beyond the band's edge": ({}, ("wave_packet", ("0.5", "0.1", "1e4", "0.1")), ["--wave-packet"]),
    "negative temperature": ({}, ("thermal", ("-1", 1)), ["--thermal", "-1"]),
    "seed not a count": ({}, ("thermal", ("1", "x")), ["--thermal", "'1:x'"]),
    "not a number": ({}, ("breather", ("fast", "0.5")), ["--breather", "'fast"]),
    "missing profile": ({}, ("profile", ("/nonexistent/profile.csv",)), ["--profile", "/nonexistent/profile.csv"]),
    "profile of another length": ({}, ("profile", ("PROFILE",)), ["--profile", "40"]),
}


@pytest.mark.parametrize("case", REFUSED_STARTS.values(), ids=REFUSED_STARTS.keys())
def test_refused_starts_raise_the_runners_message_and_change_nothing(case, tmp_path):
    keywords, (method, arguments), said = case
    profile = tmp_path / "profile.csv"
    write_profile(profile, 40)
    chain = soliton.Chain(pendulums=22, precision="double", **{"angular_velocity": 0, **keywords})
    chain.place_kink("0.3", "0.2")
    before = (bytes(chain.angles), bytes(chain.velocities))
    with pytest.raises(ValueError) as refused:
        getattr(chain, method)(*[profile if a == "PROFILE" else a for a in arguments])
    for words in said:
        assert words in str(refused.value)
    assert (bytes(chain.angles), bytes(chain.velocities)) == before


@pytest.mark.parametrize("keywords, said", [({"ends": "loop"}, ["--ends", "'loop'"]),
                                            ({"ends": "ring", "pendulums": 2}, ["--ends ring", "3"])])
def test_refused_ends_raise_the_runners_message(keywords, said):
    with pytest.raises(ValueError) as refused:
        soliton.Chain(precision="double", **keywords)
    for words in said:
        assert words in str(refused.value)


def test_ends_take_a_str():
    with pytest.raises(TypeError):
        soliton.Chain(ends=3)
