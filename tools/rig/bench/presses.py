"""How soon one press becomes an upload, and what comes of pressing every button at once."""

import contextlib
import os
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

from rig.camera import capture_times
from rig.footage import buffer_folder, legible_times, longest_gap, segments
from rig.waiting import wait_for

FIXED_WAIT_SECONDS = 10
CLIP_LIMIT_SECONDS = 120
GAP_SECONDS = 0.5
UNFINISHED_SECONDS = 10  # the newest footage is in a segment that is still being written


def keep_segments(station, port, folder):
    """Links the buffer's segments into `folder`, where they outlast their turn."""
    folder.mkdir(parents=True, exist_ok=True)
    for segment in segments(station, port):
        with contextlib.suppress(FileExistsError, FileNotFoundError):
            os.link(segment, folder / segment.name)


class ClipSteps:
    """Notes each command line that the station gives ffmpeg, to run those of the first court's clip again in `folder`.
    The shell that takes the notes counts against the station."""

    def __init__(self, station, folder):
        self._station, self._folder = station, folder
        self._notes = folder / "commands"
        folder.mkdir()
        wrapper = folder / "noting-ffmpeg"
        wrapper.write_text(f"""#!/bin/sh
printf '%s\\0' "$@" '' >>'{self._notes}'
previous=
for argument; do  # the merge's list of segments
    case "$previous $argument" in "-i "*.txt) cp "$argument" '{folder}';; esac
    previous=$argument
done
exec '{station.ffmpeg}' "$@"
""")
        wrapper.chmod(0o755)
        station.env["MAVLIX_FFMPEG"] = str(wrapper)

    def begin(self):
        self._notes.unlink()

    def keep_inputs(self):
        keep_segments(self._station, self._station.first_port, self._folder)

    def seconds_by_hand(self):
        (segment_list,) = self._folder.glob("*.txt")
        segment_list.write_text(self._moved(segment_list.read_text()))
        commands = [self._moved(note).split("\0") for note in self._notes.read_text().split("\0\0")]
        steps = [command for command in commands if any(str(self._folder) in argument for argument in command)]

        began = time.monotonic()
        for step in steps:  # a probe has no output, and so ends with an error
            outcome = subprocess.run(["ffmpeg", *step], stdin=subprocess.DEVNULL, capture_output=True, text=True)
            assert outcome.returncode == 0 or "-y" not in step, outcome.stderr
        return time.monotonic() - began

    def _moved(self, text):
        port = self._station.first_port
        for folder in buffer_folder(self._station, port), self._station.user_data / f"streams/output/buffer-{port}":
            text = text.replace(str(folder), str(self._folder))
        return text


def press_one(club, steps):
    """The seconds that the station takes beyond its fixed wait, and those that its ffmpeg steps take by hand."""
    steps.begin()
    steps.keep_inputs()
    pressed = time.time()
    club.buttons.press(1)
    upload = club.cloud.videos.wait_for_upload(timeout=CLIP_LIMIT_SECONDS)
    steps.keep_inputs()
    return upload.arrived - pressed - FIXED_WAIT_SECONDS, steps.seconds_by_hand()


def is_right_clip(clip, pressed):
    """Whether it shows the 46 seconds that end just after the press."""
    times = capture_times(clip)
    if not times or None in times:
        return False
    return 45.5 <= times[-1] - times[0] <= 46.5 and 0.5 <= times[-1] - pressed <= 2 and longest_gap(times) < GAP_SECONDS


def press_all(club, folder):
    """Presses every button, and keeps each court's footage in `folder` until the last clip has arrived.
    Returns when it began and when it ended."""
    station, uploads = club.station, club.cloud.videos.uploads
    ports = range(station.first_port, station.first_port + len(club.cameras))
    uploads.clear()
    pressed = time.time()
    with ThreadPoolExecutor(len(ports)) as pool:
        list(pool.map(club.buttons.press, (camera.number for camera in club.cameras)))

    def all_have_arrived():
        for port in ports:
            keep_segments(station, port, folder / str(port))
        return len(uploads) >= len(ports)

    with contextlib.suppress(TimeoutError):
        wait_for(all_have_arrived, "every clip", CLIP_LIMIT_SECONDS + 30 * len(ports), interval=1)
    return pressed, time.time()


def judge_all(uploads, folder, pressed, ended):
    """The number of courts whose right clip arrived, and of those that recorded without a gap meanwhile."""

    def is_unbroken(court_folder):
        times = legible_times(["concat:" + "|".join(map(str, sorted(court_folder.iterdir())))])
        return longest_gap(times) < GAP_SECONDS and times[-1] > ended - UNFINISHED_SECONDS

    with ThreadPoolExecutor(os.cpu_count()) as pool:
        verdicts = pool.map(lambda upload: is_right_clip(upload.path, pressed), uploads)
        right = {upload.fields["courtId"] for upload, is_right in zip(uploads, verdicts) if is_right}
        return len(right), sum(pool.map(is_unbroken, folder.iterdir()))
