"""A wall clock set an hour either way while the station runs blinds none of its checks, and moves no press or restart."""

import datetime
import os
import re
import signal
import time
from pathlib import Path

import numpy as np
import pytest

from rig.camera import capture_times
from rig.footage import Filmed, recorder, segments
from rig.waiting import wait_for

# libfaketime (scripts/setup installs it) moves the wall clock of the station and its ffmpeg children, and leaves the
# monotonic clocks alone.
FAKETIME = Path("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1")
HEALTHY = "HLS segments healthy"
RESTARTING = r"Performing scheduled midnight restart\.\.\."
# A stale buffer is noticed at the first check after 15 s, and checks come every 30 s; one more check for a segment
# whose age the file times cannot tell.
STALL_NOTICED_WITHIN = 15 + 30 + 30 + 5


def run_on_a_settable_clock(station):
    """Returns a function that sets the station's wall clock off by a libfaketime offset such as "-1h"."""
    offset = station.folder / "clock-offset"
    offset.write_text("+0\n")
    station.env |= {
        "LD_PRELOAD": str(FAKETIME),
        "FAKETIME_TIMESTAMP_FILE": str(offset),
        "FAKETIME_CACHE_DURATION": "1",
        "DONT_FAKE_MONOTONIC": "1",
        "FAKETIME_DONT_FAKE_MONOTONIC": "1",
    }
    return lambda step: offset.write_text(f"{step}\n")


def record_one_court_on_a_settable_clock(station, club, footage):
    """Starts the club with one court, and returns once it holds `footage` s: the function that sets its clock."""
    set_clock = run_on_a_settable_clock(station)
    club.add_court(sponsored=False)
    club.start()
    club.wait_for_footage(footage)
    return set_clock


def restarts(station):
    return re.findall(r"Marking RTSP child process exits as expected \(hls-restart:([\w-]+)\)", station.log())


@pytest.mark.long
@pytest.mark.parametrize("step", ["-1h", "+1h"])
def test_a_set_wall_clock_neither_hides_a_stalled_recorder_nor_restarts_a_healthy_one(station, add_camera, step):
    set_clock = run_on_a_settable_clock(station)
    station.write_settings({"camera-mappings": [add_camera().mapping()]})
    station.start()
    station.wait_for_log(HEALTHY, timeout=200)  # the startup grace is over
    recording = recorder(station, station.first_port)

    set_clock(step)
    stepped = len(re.findall(HEALTHY, station.log()))
    station.wait_for_log(r"Wall clock set by -?3[56]\d\ds")  # as libfaketime times it
    station.wait_for_log(HEALTHY, count=stepped + 3, timeout=120)
    assert restarts(station) == []
    assert recorder(station, station.first_port) == recording, "the recording was started again"

    os.kill(recording, signal.SIGSTOP)
    stalled = time.monotonic()
    wait_for(lambda: restarts(station), "the stalled recorder's restart", 300)
    noticed = time.monotonic() - stalled
    print(f"restarted {noticed:.0f} s after the stall")
    assert restarts(station) == ["stale-segments"] and noticed < STALL_NOTICED_WITHIN


@pytest.mark.parametrize("step", ["-1h", "+1h"])
def test_a_press_after_the_wall_clock_was_set_gives_the_right_clip(station, cloud, club, step):
    set_clock = record_one_court_on_a_settable_clock(station, club, 10)

    set_clock(step)
    stepped = time.time()
    wait_for(lambda: club.buffered_seconds() >= 50, "50 s of footage after the step", 120, 0.5)
    wait_for(lambda: time.time() - stepped > 50, "50 s after the step", 60, 0.5)
    pressed = time.time()
    assert club.buttons.press(1).status == 200
    cloud.videos.wait_for_upload(1, timeout=120)

    times = np.array(capture_times(cloud.videos.uploads[0].path), float)
    print(f"filmed {times[-1] - times[0]:.2f} s, ending {times[-1] - pressed:.2f} s after the press")
    assert 44.5 <= times[-1] - times[0] <= 46.5 and 0.5 <= times[-1] - pressed <= 2


@pytest.mark.parametrize("step", [5, -5, 9, -9])
def test_a_press_soon_after_the_wall_clock_was_set_gives_its_footage_without_a_false_hole(station, cloud, club, step):
    # The window then holds files written on either side of the step.
    set_clock = record_one_court_on_a_settable_clock(station, club, 50)

    set_clock(f"{step:+d}")
    shift_files_written_before(station, step)
    time.sleep(20)
    pressed = time.time()
    assert club.buttons.press(1).status == 200
    cloud.videos.wait_for_upload(1, timeout=120)

    times = capture_times(cloud.videos.uploads[0].path)
    assert None not in times
    (report,) = station.log().split("Segment range: ")[1:]
    holes = re.findall(r"The clip's footage has a hole of .*", report)
    print(f"filmed {times[0] - pressed:+.2f} s to {times[-1] - pressed:+.2f} s from the press: {Filmed(times)} {holes}")
    assert pressed - 47 <= times[0] and 0.5 <= times[-1] - pressed <= 2
    assert Filmed(times).shows_each_frame_once() and not holes


def shift_files_written_before(station, step):
    """libfaketime shifts every file time that the station reads by the offset, as if the clock were only told to show
    another time: the files written before a real step keep the clock they were written by."""
    for segment in segments(station, station.first_port):
        written = segment.stat()
        os.utime(segment, ns=(written.st_atime_ns, written.st_mtime_ns - round(step * 1_000_000_000)))


# Each step, once before the press and after it at each second of the window's end, in turn.
SMALL_STEPS = [(0.5, -3), (1.2, 1), (1.5, 2), (-1.5, 2), (-1.2, 3), (1.9, 3), (-1.9, 1), (3, 2), (-3, -3), (0.5, 3)]


@pytest.mark.parametrize(("step", "after_press"), SMALL_STEPS)
def test_a_small_step_of_the_wall_clock_around_a_press_moves_neither_its_footage_nor_its_end(
    station, cloud, club, step, after_press
):
    set_clock = record_one_court_on_a_settable_clock(station, club, 50)

    def set_by_step():
        set_clock(f"{step:+}")
        shift_files_written_before(station, step)

    if after_press < 0:
        set_by_step()
        time.sleep(-after_press)
    pressed = time.time()
    assert club.buttons.press(1).status == 200
    if after_press > 0:
        time.sleep(after_press)
        set_by_step()
    cloud.videos.wait_for_upload(1, timeout=120)

    times = capture_times(cloud.videos.uploads[0].path)
    assert None not in times
    print(f"{step:+} s {after_press:+} s from the press: filmed {times[0] - pressed:+.2f} s to {times[-1] - pressed:+.2f} s")
    assert pressed - 47 <= times[0] and 0.5 <= times[-1] - pressed <= 2
    assert Filmed(times).shows_each_frame_once()


@pytest.mark.parametrize(("apart", "step"), [(8, -5), (13, -10)])
def test_two_presses_further_apart_than_the_cooldown_give_two_clips_though_the_clock_was_set_back(
    station, cloud, club, apart, step
):
    set_clock = record_one_court_on_a_settable_clock(station, club, 50)

    first = time.monotonic()
    assert club.buttons.press(1).status == 200
    set_clock(f"{step:+d}")
    wait_for(lambda: time.monotonic() - first >= apart, f"{apart} s after the first press", apart + 5, 0.1)
    assert club.buttons.press(1).status == 200
    ignored = lambda: "cooldown active" in station.log()
    wait_for(lambda: len(cloud.videos.uploads) == 2 or ignored(), "two clips", 150, 0.5)
    assert not ignored() and len(cloud.videos.uploads) == 2


def test_the_morning_restart_comes_at_its_time_of_day_whichever_way_the_clock_was_set(station):
    set_clock = run_on_a_settable_clock(station)
    station.env["TZ"] = "UTC"
    started = datetime.datetime.now(datetime.UTC).replace(hour=23, minute=59, second=0, microsecond=0)
    target = started + datetime.timedelta(hours=5, minutes=31)

    def show(moment):
        set_clock(f"{round((moment - datetime.datetime.now(datetime.UTC)).total_seconds()):+d}")

    show(started)
    station.start()
    station.wait_for_log(re.escape(f"Scheduled restart at midnight ({target:%d/%m/%Y, %H:%M:%S})"))

    show(target - datetime.timedelta(seconds=30))
    time.sleep(5)
    show(target - datetime.timedelta(hours=1, seconds=25))
    station.wait_for_log(r"Wall clock set by -3[56]\d\ds")  # the log is read, and after the step back
    time.sleep(40)  # the time of day that was due has passed on the monotonic clock
    assert not re.search(RESTARTING, station.log())

    show(target - datetime.timedelta(seconds=15))
    shown = time.monotonic()
    station.wait_for_log(RESTARTING, timeout=60)
    assert 13 <= time.monotonic() - shown <= 22
    assert not re.search(r"restart timer fired \d+s late", station.log())
