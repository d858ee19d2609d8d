"""A court's IP camera: ONVIF, ISAPI and WS-Discovery in front of an RTSP server, in a process of its own."""

import json
import os
import subprocess
import sys
from dataclasses import asdict
from pathlib import Path

from rig.camera.options import Options
from rig.camera.time_code import capture_times
from rig.ports import PortBlock

__all__ = ["Camera", "capture_times"]


class Camera:
    """The camera of court `number`, with an address of its own. `options` are the fields of `Options`; a change to
    the attribute of that name holds from the next `start`. `wrapper` is a command to run the camera under."""

    def __init__(self, number=1, host=None, wrapper=(), **options):
        self._ports = PortBlock()
        self.number = number
        self.host = host or f"127.0.1.{number}"
        self.port = self._ports.take()
        self.options = Options(self.host, self.port, self._ports.take(), f"Court {number}", **options)
        self._wrapper = wrapper
        self._process = None

    def list_entry(self):
        """Its element of the setting "camera-list"."""
        login = {"username": self.options.username, "password": self.options.password}
        return {"hostname": self.host, "port": str(self.port), **login}

    def mapping(self, **changes):
        """Its element of "camera-mappings": court and button have the camera's number."""
        return {
            "deviceName": self.host,
            "deviceUsername": self.options.username,
            "devicePassword": self.options.password,
            "devicePort": str(self.port),
            "courtId": f"{self.number:024x}",
            "courtName": self.options.label,
            "courtButtonNum": self.number,
            "microphone": None,
            **changes,
        }

    def start(self):
        """Returns once it listens. After `kill` it comes back on the same ports."""
        command = [*self._wrapper, sys.executable, "-m", "rig.camera.device"]
        env = os.environ | {"PYTHONPATH": str(Path(__file__).parents[2]), "OPENBLAS_NUM_THREADS": "1"}
        pipes = {"stdin": subprocess.PIPE, "stdout": subprocess.PIPE, "text": True}
        # Out of reach of a terminal's Ctrl-C: it ends when told to, or when its input does.
        self._process = subprocess.Popen(command, env=env, start_new_session=True, **pipes)
        self._ask(asdict(self.options))

    def kill(self):
        """Pulls the plug."""
        if self._process:
            self._process.kill()
            self._process.communicate()
            self._process = None

    def stall(self, stream=None):
        """No more pictures or sound, though every connection stays and ONVIF still answers. With a `stream`,
        "main" or "sub", only that one falls silent."""
        self._ask({"stalled_streams": [stream]} if stream else {"stalled": True})

    def resume(self):
        self._ask({"stalled": False, "stalled_streams": []})

    def filmed(self):
        """For each viewer of its main stream since its start, the capture time of each frame sent, in seconds since
        the epoch."""
        return self._ask({"filmed": None})

    def requests(self):
        """What it has granted since its start: "GetProfiles", "PUT /ISAPI/System/time", "DESCRIBE /main", etc."""
        return self._ask({})

    def close(self):
        self.kill()
        self._ports.close()

    def _ask(self, message):
        print(json.dumps(message), file=self._process.stdin, flush=True)
        answer = self._process.stdout.readline()
        assert answer, f"the camera at {self.host} has died"
        return json.loads(answer)
