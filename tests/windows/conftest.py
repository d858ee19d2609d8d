import os
import re
import signal
import subprocess
import tempfile
from contextlib import closing
from pathlib import Path

import pytest

from rig.desktop import Desktop
from rig.station import Station

ROOT = Path(__file__).parents[2]
BUILD = ROOT / "target" / "windows"


class WindowsPc:
    """A running Wine machine on `desktop`, with the folder that the station is installed to."""

    wine = ROOT / "scripts" / "wine"
    installer = BUILD / "mavlix-setup.exe"

    def __init__(self, system_drive, desktop, folder):
        self.env = desktop.env | {"WINEPREFIX": str(system_drive)}
        self.program_dir = folder / "Pádel club 球"
        self.program = self.program_dir / "mavlix.exe"

    @staticmethod
    def path(path):
        return "Z:" + str(path).replace("/", "\\")

    def run(self, *command):
        """Returns the exit code."""
        return subprocess.run([self.wine, *command], env=os.environ | self.env, timeout=180, check=False).returncode

    def install(self):
        return self.run(self.installer, "/S", f"/D={self.path(self.program_dir)}")

    def registry_text(self, key, name):
        """None when there is no such value."""
        with tempfile.TemporaryDirectory() as folder:
            # What `reg query` prints has been through the console's code page.
            export = Path(folder) / "key.reg"
            if self.run("reg", "export", key, self.path(export)) != 0:
                return None
            value = re.search(rf'^"{name}"="(.*)"$', export.read_text("utf-16"), re.MULTILINE)
        return value and re.sub(r"\\(.)", r"\1", value[1])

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

    def spawn(self, *arguments, by_the_shell=False, **options):
        """The shell starts a program as at log-on: with no console and no standard streams."""
        if by_the_shell:
            return super().spawn(*arguments, wrapper=[self._wine, "start", "/wait", "/unix"], **options)
        # The terminal hangs up when the first copy ends, and would take a relaunched one with it.
        wrapper = ["env", "--ignore-signal=HUP", self._wine]
        return super().spawn(*arguments, wrapper=wrapper, stdin=self._terminal, **options)

    def stop(self, how=signal.SIGINT):
        return super().stop(how)

    def close(self):
        super().close()
        os.close(self._keyboard)
        os.close(self._terminal)


@pytest.fixture(scope="session")
def system_drive(tmp_path_factory):
    """Setting Windows up takes longer than any test, so they share it."""
    return tmp_path_factory.mktemp("windows") / "wine"


@pytest.fixture
def desktop(tmp_path):
    with closing(Desktop(tmp_path / "desktop")) as desktop:
        yield desktop


@pytest.fixture
def pc(system_drive, desktop, tmp_path):
    with closing(WindowsPc(system_drive, desktop, tmp_path)) as pc:
        yield pc


@pytest.fixture
def station(pc, tmp_path):
    """The installed station, not yet started."""
    assert pc.install() == 0
    with closing(InstalledStation(pc, tmp_path / "Estación")) as station:
        yield station
        print(station.log()[-20_000:], station.output())  # shown when the test fails
        assert "Uncaught Exception" not in station.log()
