"""What the tests on Linux and on Windows share. Each has a `station` of its own."""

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
