import os
import re
from contextlib import ExitStack, closing, suppress

import pytest

from rig.camera import Camera
from rig.club import Club
from rig.desktop import Desktop
from rig.link import Link
from rig.microphone import Microphone
from rig.neighbour import Neighbour
from rig.station import Station


def pytest_collection_modifyitems(items):
    """Puts each long test first, on a worker of its own: the workers take their first tests two at a time, in order,
    so a long test that came late, or beside another, would hold the whole run up."""
    long = [item for item in items if item.get_closest_marker("long")]
    rest = [item for item in items if not item.get_closest_marker("long")]
    items[:] = [test for pair in zip(long, rest) for test in pair] + long[len(rest) :] + rest[len(long) :]


@pytest.fixture
def executable():
    """The build under test, which scripts/test names."""
    return os.environ.get("MAVLIX_UNDER_TEST", "target/release/mavlix")


@pytest.fixture
def station(executable, tmp_path):
    """A station that has not been started. Whatever the test does, it must neither panic nor upset a sanitizer."""
    with closing(Station(executable, tmp_path / "station")) as station:
        yield station
        print(station.log()[-20_000:])  # shown when the test fails
        assert not re.search(r"Uncaught Exception|Sanitizer|runtime error:", station.output()), station.output()


@pytest.fixture
def neighbour():
    """Another user of the machine, made for the test and removed after it."""
    if os.geteuid() != 0:
        pytest.fail("only root can add a user for the test")
    with closing(Neighbour()) as neighbour:
        yield neighbour


@pytest.fixture
def open_link(station):
    """Call it for a link to the station, which must have been started with `headless=False`."""
    with ExitStack() as links:
        yield lambda: links.enter_context(closing(Link(station.instance_port)))


@pytest.fixture
def add_camera():
    """Call it for the running camera of the next court, from 1 up; it takes what `Camera` takes.
    The station records those whose `mapping()` is in its setting "camera-mappings"."""
    cameras = []

    def add(**options):
        cameras.append(Camera(len(cameras) + 1, **options))
        cameras[-1].start()
        return cameras[-1]

    yield add
    for camera in cameras:
        camera.close()


@pytest.fixture
def club(station, cloud):
    """A signed-in club with a logo. Call `add_court` for each court, then `start` in place of `station.start`."""
    with closing(Club(station, cloud)) as club:
        yield club


@pytest.fixture
def desktop(station, tmp_path):
    """The desktop on which the station shows its window."""
    with closing(Desktop(tmp_path / "desktop")) as desktop:
        station.env |= desktop.env
        yield desktop
        with suppress(OSError):  # the test may have unplugged it
            desktop.screenshot().save(tmp_path / "last-screen.png")


@pytest.fixture
def microphone(station):
    """A microphone that is plugged in where the station can find it."""
    with closing(Microphone()) as microphone:
        microphone.start()
        station.env |= microphone.env
        yield microphone
