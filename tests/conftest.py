"""What the tests on Linux and on Windows share. Each has a `station` of its own."""

import os
import random
from contextlib import closing

import pytest

from rig.cloud import Cloud


@pytest.fixture
def cloud(station, tmp_path):
    """A running cloud, which the station is configured to use."""
    with closing(Cloud(tmp_path / "cloud")) as cloud:
        cloud.start()
        station.config |= cloud.station_config()
        yield cloud


@pytest.fixture(autouse=True)
def seeded_randomness():
    """Seeds `random` for each test and prints the seed, which a failure then shows, so that it can be run again."""
    seed = int(os.environ.get("MAVLIX_TEST_SEED") or random.SystemRandom().randrange(2**32))
    print(f"random seed {seed}: MAVLIX_TEST_SEED={seed} repeats it")
    random.seed(seed)
