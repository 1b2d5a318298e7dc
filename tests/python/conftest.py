import os
import subprocess

import pytest

import soliton


def soliton_run(*args):
    """soliton-run's standard output for args; it must succeed."""
    done = subprocess.run([os.environ["SOLITON_RUN"], *args], capture_output=True, check=False)
    assert done.returncode == 0, done.stderr.decode()
    return done.stdout


@pytest.fixture
def run_program():
    return soliton_run


@pytest.fixture(params=["extended", "double"])
def precision(request):
    return request.param
