"""What a court's buffer holds, judged by the capture times in its frames."""

import contextlib
import json
import subprocess
from itertools import pairwise
from pathlib import Path
from subprocess import CalledProcessError

from rig.camera import capture_times
from rig.processes import children_of
from rig.waiting import wait_for


def describe(clip):
    """A media file's length in seconds, and the kinds of its streams."""
    command = ["ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", clip]
    facts = json.loads(subprocess.check_output(command))
    return float(facts["format"]["duration"]), [stream["codec_type"] for stream in facts["streams"]]


def buffer_folder(station, port):
    return station.user_data / "hls" / f"stream-{port}"


def recorder(station, port):
    """The id of the ffmpeg child that writes a court's buffer, or None while none does. Another id later means that
    the recording was started again."""
    playlist = str(buffer_folder(station, port) / "playlist.m3u8").encode()
    for pid in children_of(station.process.pid, "ffmpeg"):
        with contextlib.suppress(OSError):  # it may end meanwhile
            if playlist in Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0"):
                return pid
    return None


def segments(station, port):
    """The finished segments of a court's buffer, oldest first."""
    return sorted(buffer_folder(station, port).glob("segment_*.ts"))


def legible_times(files):
    return [moment for file in files for moment in capture_times(file) if moment]


def longest_gap(times):
    return max(later - earlier for earlier, later in pairwise(times))


def wait_for_footage_after(moment, station, port, timeout=90):
    """Waits for a segment that began after `moment`."""

    def newest_footage():
        with contextlib.suppress(FileNotFoundError, CalledProcessError):  # a new stream empties the buffer
            times = legible_times(file for file in segments(station, port)[-1:] if file.stat().st_size)
            return times and times[0] > moment
        return False

    wait_for(newest_footage, f"new footage on port {port}", timeout, interval=1)


class Filmed:
    """What a clip shows, judged by the capture times of its frames, in the order it shows them."""

    def __init__(self, times):
        self.times = times
        steps = [later - earlier for earlier, later in pairwise(times)]
        self.frames = len(times)
        self.distinct = len(set(times))
        self.covered = times[-1] - times[0]
        self.longest_step = max(steps)
        self.runs_backwards = min(steps) < 0
        # A cut that begins or ends between two frames may show one of them twice.
        repeats = [index for index, step in enumerate(steps) if step == 0]
        self.repeats = len(repeats)
        self.repeats_inside = sum(0 < index < len(steps) - 1 for index in repeats)

    def shows_each_frame_once(self):
        return self.repeats <= 1 and self.repeats_inside == 0 and not self.runs_backwards

    def __str__(self):
        return (f"{self.frames} frames, {self.distinct} filmed, {self.repeats} twice ({self.repeats_inside} inside), "
                f"covering {self.covered:.2f} s, longest step {self.longest_step:.3f} s")
