"""The real executable, run in a folder and on ports of its own."""

import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
from pathlib import Path

from rig import settings_file
from rig.ports import PortBlock
from rig.waiting import wait_for

MAX_COURTS = 20


class Station:
    """Change `config` (station.json), `env` and the settings, then `start`. `close` ends all that it started."""

    def __init__(self, executable, folder):
        self.executable = Path(executable).resolve()
        self.folder = Path(folder)
        self.user_data = self.folder / "data"
        self.user_data.mkdir(parents=True)
        self.settings_path = self.user_data / "config.json"
        self.config_path = self.folder / "station.json"
        self.log_path = self.user_data / "logs" / "main.log"

        self._ports = PortBlock()
        self.instance_port = self._ports.take()
        self.lan_port = self._ports.take()
        self.first_port = self._ports.take(MAX_COURTS)

        self.config = {"storeKey": "rig-store-key", "buttonsKey": "rig-buttons-key"}
        self.env = {
            "PATH": os.environ["PATH"],
            "HOME": str(self.folder),
            "MAVLIX_CONFIG": str(self.config_path),
            "MAVLIX_USER_DATA": str(self.user_data),
            "MAVLIX_INSTANCE_PORT": str(self.instance_port),
            "MAVLIX_LAN_PORT": str(self.lan_port),
            "MAVLIX_FIRST_PORT": str(self.first_port),
            "MAVLIX_NO_AUTOSTART": "1",
            "MAVLIX_NO_BEACON": "1",
        }
        self.env |= {name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")}
        # The ffmpeg that the station runs: the one on the path, unless a run of the suite names another.
        self.ffmpeg = os.environ.get("MAVLIX_TEST_FFMPEG") or shutil.which("ffmpeg")
        if "MAVLIX_TEST_FFMPEG" in os.environ:
            self.env["MAVLIX_FFMPEG"] = self.ffmpeg
        self.process = None
        self._started = []
        self._log_start = 0

    def write_settings(self, values):
        self.settings_path.write_bytes(settings_file.encrypt(values, self.config["storeKey"]))

    def settings(self):
        return settings_file.decrypt(self.settings_path.read_bytes(), self.config["storeKey"])

    def spawn(self, *arguments, wrapper=(), **options):
        """Starts a copy and returns at once. Its output goes to "output.txt" unless `options` say otherwise."""
        self.config_path.write_text(json.dumps(self.config))
        with open(self.folder / "output.txt", "ab") as output:
            options = {"stdin": subprocess.DEVNULL, "stdout": output, "stderr": output, "cwd": self.folder, **options}
            command = [*wrapper, self.executable, *arguments]
            self._started.append(subprocess.Popen(command, env=self.env, start_new_session=True, **options))
        return self._started[-1]

    def run(self, *arguments, **options):
        """Runs a copy that is expected to end by itself; returns its exit code and what it said."""
        process = self.spawn(*arguments, stderr=subprocess.PIPE, text=True, **options)
        said = process.communicate(timeout=60)[1]
        return process.returncode, said

    def start(self, *arguments, headless=True, **options):
        """Starts the service. From here on `wait_for_log` sees only the lines of this run."""
        self._log_start = len(self.log())
        self.process = self.spawn(*(["--headless"] if headless else []), *arguments, **options)
        self.wait_for_log(r"App starting\.\.\.")

    def stop(self, how=signal.SIGTERM):
        """Signals the service and returns its exit code."""
        self.process.send_signal(how)
        return self.process.wait(timeout=60)

    def log(self):
        """Both generations of the log."""
        files = [self.log_path.with_name("main.old.log"), self.log_path]
        return "".join(file.read_text(errors="replace") for file in files if file.exists())

    def wait_for_log(self, pattern, count=1, timeout=30):
        """Waits for the `count`th match of a regular expression, and returns it."""

        def nth_match():
            matches = list(re.finditer(pattern, self.log()[self._log_start :], re.MULTILINE))
            return len(matches) >= count and matches[count - 1]

        return wait_for(nth_match, f"{pattern!r} in the log", timeout)

    def output(self):
        """What its processes wrote to standard output and error, where sanitizers and panics report."""
        path = self.folder / "output.txt"
        return path.read_text(errors="replace") if path.exists() else ""

    def close(self):
        # Relaunched copies and windows stay in the process group of the copy that started them.
        for process in self._started:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        self._ports.close()
