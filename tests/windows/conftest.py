import os
import signal
import subprocess
from contextlib import closing
from pathlib import Path

import pytest

from rig.station import Station

ROOT = Path(__file__).parents[2]
BUILD = ROOT / "target" / "windows"


class WindowsPc:
    """A fresh Wine machine, with the folder that the station is installed to."""

    wine = ROOT / "scripts" / "wine"

    def __init__(self, folder):
        self.env = {"WINEPREFIX": str(folder / "wine")}
        self.program_dir = folder / "Pádel club 球"
        self.program = self.program_dir / "mavlix.exe"

    @staticmethod
    def path(path):
        return "Z:" + str(path).replace("/", "\\")

    def run(self, *command):
        """Returns the exit code."""
        return subprocess.run([self.wine, *command], env=os.environ | self.env, timeout=180, check=False).returncode

    def install(self):
        return self.run(BUILD / "mavlix-setup.exe", "/S", f"/D={self.path(self.program_dir)}")

    def close(self):
        subprocess.run(["wineserver", "--kill"], env=os.environ | self.env, check=False)


class InstalledStation(Station):
    """The station that the installer has put on `pc`."""

    def __init__(self, pc, folder):
        super().__init__(pc.program, folder)
        self.env |= pc.env | {name: pc.path(self.env[name]) for name in ("MAVLIX_CONFIG", "MAVLIX_USER_DATA")}
        self._wine = pc.wine
        # Wine turns SIGINT into Ctrl-C only for a program that has a terminal.
        self._keyboard, self._terminal = os.openpty()

    def spawn(self, *arguments, **options):
        return super().spawn(*arguments, wrapper=[self._wine], stdin=self._terminal, **options)

    def stop(self, how=signal.SIGINT):
        return super().stop(how)

    def close(self):
        super().close()
        os.close(self._keyboard)
        os.close(self._terminal)


@pytest.fixture
def pc(tmp_path):
    with closing(WindowsPc(tmp_path)) as pc:
        yield pc


@pytest.fixture
def station(pc, tmp_path):
    """The installed station, not yet started."""
    assert pc.install() == 0
    with closing(InstalledStation(pc, tmp_path / "Estación")) as station:
        yield station
        print(station.log()[-20_000:], station.output())  # shown when the test fails
