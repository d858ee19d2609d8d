"""A press that was answered becomes its clip once, however the station is killed on the way, or is told as lost."""

import collections
import shutil
import signal
import sqlite3
import time

import pytest

from rig.clip_queue import open_jobs
from rig.waiting import wait_for

# Where a kill meets a press: in the wait for its footage, in the merge of its segments, in its export. The last is
# a press whose footage is gone by the next start.
STEPS = ("wait", "cut", "export", "footage gone")
# What the gated ffmpeg holds at each step: a part of its arguments.
HELD = {"cut": "-f concat", "export": "faststart"}


def stored_presses(station):
    with open_jobs(station) as jobs:
        try:
            return jobs.execute("SELECT count(*) FROM presses").fetchone()[0]
        except sqlite3.OperationalError:  # a build that keeps no presses
            return -1


def gate_ffmpeg(station):
    """While the file "hold" names a part of its arguments, an ffmpeg given them says so and waits."""
    hold, reached = station.folder / "hold", station.folder / "reached"
    ffmpeg = station.folder / "gated-ffmpeg"
    ffmpeg.write_text(f"""#!/bin/sh
if [ -e '{hold}' ]; then
  case "$*" in *"$(cat '{hold}')"*) touch '{reached}'; while [ -e '{hold}' ]; do sleep 0.1; done;; esac
fi
exec '{station.ffmpeg}' "$@"
""")
    ffmpeg.chmod(0o755)
    station.env["MAVLIX_FFMPEG"] = str(ffmpeg)
    return hold, reached


def start_recording_afresh(station, courts):
    """Starts the station, and waits until the last run's buffers are out of the way of `Club.wait_for_footage`."""
    station.start()
    station.wait_for_log(r"Starting HLS process", count=courts)


@pytest.mark.long
def test_every_answered_press_is_delivered_once_or_reported_lost_whenever_the_station_is_killed(station, cloud, club):
    hold, reached = gate_ffmpeg(station)
    cameras = {step: club.add_court() for step in STEPS}
    club.start()

    for step, camera in cameras.items():
        club.wait_for_footage(10)
        if step in HELD:
            hold.write_text(HELD[step])
        assert club.buttons.press(camera.number).status == 200
        if step in HELD:
            wait_for(reached.exists, f"the {step} of button {camera.number}", 60)
        else:
            wait_for(lambda: stored_presses(station) != 0, f"button {camera.number} stored")
        station.stop(signal.SIGKILL)
        hold.unlink(missing_ok=True)
        reached.unlink(missing_ok=True)
        if step == "footage gone":
            shutil.rmtree(station.user_data / "hls")
        start_recording_afresh(station, len(cameras))

    delivered = [cameras[step] for step in STEPS if step != "footage gone"]
    cloud.videos.wait_for_upload(len(delivered), timeout=120)
    lost = cloud.dashboard.wait_for_event("clip_lost", timeout=60)
    wait_for(lambda: stored_presses(station) == 0, "every press settled", 60)

    courts = collections.Counter(upload.fields["courtId"] for upload in cloud.videos.uploads)
    assert courts == collections.Counter(camera.mapping()["courtId"] for camera in delivered)
    for upload in cloud.videos.uploads:
        camera = next(c for c in delivered if c.mapping()["courtId"] == upload.fields["courtId"])
        created = upload.fields["created_at"].replace(":", "-")
        assert upload.filename == f"Court-{upload.fields['courtId']}-{camera.number}-{created}.mp4"
    assert lost["courtId"] == cameras["footage gone"].mapping()["courtId"]
    assert "Its footage was not kept through the restart" in lost["errorMessage"]
    assert not list((station.user_data / "hls").glob("*/merged_*"))


@pytest.mark.long
def test_a_kill_during_a_backlog_of_exports_loses_none_of_its_thirty_presses(station, cloud, club):
    courts, rounds = 6, 5
    cameras = [club.add_court() for _ in range(courts)]
    club.start()
    club.wait_for_footage(10)

    for round_ in range(rounds):
        # The cooldown refuses a second press of one court within 5 s.
        started = time.monotonic()
        for camera in cameras:
            assert club.buttons.press(camera.number).status == 200
        if round_ < rounds - 1:
            wait_for(lambda: time.monotonic() - started > 5.5, "the cooldown", 10, 0.1)
    station.wait_for_log(r"\[VideoWorker\] uploaded", timeout=120)
    station.stop(signal.SIGKILL)
    start_recording_afresh(station, courts)

    pressed = courts * rounds
    cloud.videos.wait_for_upload(pressed, timeout=600)
    wait_for(lambda: stored_presses(station) == 0, "every press settled", 60)
    # The clip that was on its way at the kill may come twice, under one name.
    names = collections.Counter(upload.filename for upload in cloud.videos.uploads)
    print(f"{len(names)} of {pressed} presses delivered, {names.total() - len(names)} twice")
    assert len(names) == pressed and names.total() - len(names) <= 1
