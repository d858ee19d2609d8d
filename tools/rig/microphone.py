"""A real capture device: the monitor of a null sink, in a PulseAudio server of the rig's own."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import numpy as np

from rig.waiting import wait_for

LABEL = "Monitor of Commentary"
TONE_HZ = 1000


class Microphone:
    """Silent until `play_tone`. A station hears it after `station.env |= microphone.env`, and records it for each
    court whose mapping has `microphone.setting()`. `kill` and `start` unplug it and plug it in again."""

    def __init__(self):
        self._folder = Path(tempfile.mkdtemp(prefix="mavlix-sound-"))  # short: a socket's path has a limit
        self._socket = self._folder / "socket"
        self.env = {"PULSE_SERVER": f"unix:{self._socket}"}
        self._own_env = self.env | {"PATH": os.environ["PATH"], "HOME": self._folder, "XDG_RUNTIME_DIR": self._folder}
        self._server = None

    @staticmethod
    def setting(**overrides):
        return {"label": LABEL, "gain": 1, "delayMs": 0} | overrides

    def start(self):
        modules = [
            "module-null-sink sink_name=commentary rate=44100 norewinds=1 sink_properties=device.description=Commentary",
            f"module-native-protocol-unix socket={self._socket} auth-anonymous=1",
        ]
        options = ["-n", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no", "--disable-shm", "--log-target=null"]
        command = ["pulseaudio", *options, *(f"--load={module}" for module in modules)]
        self._server = subprocess.Popen(command, env=self._own_env, stderr=subprocess.DEVNULL)
        wait_for(lambda: self._control("info").returncode == 0, "the sound server")

    def play_tone(self):
        self._control("load-module", "module-sine", "sink=commentary", f"frequency={TONE_HZ}").check_returncode()

    def kill(self):
        if self._server:
            self._server.kill()
            self._server.wait()

    def close(self):
        self.kill()
        shutil.rmtree(self._folder)

    def _control(self, *arguments):
        return subprocess.run(["pactl", *arguments], env=self._own_env, capture_output=True)


def tone_times(video):
    """The seconds into a video, in steps of a tenth, at which the microphone's tone is heard."""
    rate, step = 8000, 800
    command = ["ffmpeg", "-v", "error", "-i", video, "-vn", "-ac", "1", "-ar", str(rate), "-f", "f32le", "-"]
    sound = np.frombuffer(subprocess.check_output(command, stdin=subprocess.DEVNULL), np.float32)
    spectra = np.abs(np.fft.rfft(sound[: len(sound) // step * step].reshape(-1, step))) / (step / 2)
    return np.flatnonzero(spectra[:, TONE_HZ * step // rate] > 0.05) * step / rate
