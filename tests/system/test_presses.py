"""A press that was answered becomes its clip once, however the station is killed on the way, or is told as lost."""

import collections
import re
import shutil
import signal
import sqlite3
import time
from contextlib import closing

import pytest

from rig.camera import capture_times
from rig.clip_queue import job_statuses, open_jobs
from rig.disk import SmallDisk
from rig.footage import describe, wait_for_footage_after
from rig.waiting import wait_for

# How long an uploaded clip may be: the window is 45.85 s, and a copy or an encode ends on a whole frame.
WHOLE_CLIP = 45.7, 46.0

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


def press_in_rounds(club, cameras, rounds):
    """Presses each court's button once a round, with the 5 s cooldown between rounds."""
    for round_ in range(rounds):
        started = time.monotonic()
        for camera in cameras:
            assert club.buttons.press(camera.number).status == 200
        if round_ < rounds - 1:
            wait_for(lambda: time.monotonic() - started > 5.5, "the cooldown", 10, 0.1)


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

    press_in_rounds(club, cameras, rounds)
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


@pytest.mark.long
def test_presses_merged_before_a_kill_are_exported_whole_though_the_buffer_has_moved_on(station, cloud, club):
    hold, reached = gate_ffmpeg(station)
    cameras = [club.add_court() for _ in range(2)]
    club.start()
    club.wait_for_footage(46)

    # Exports wait, so that at the kill every press is merged and its oldest segments are gone from the buffer.
    hold.write_text(HELD["export"])
    courts, rounds = len(cameras), 15
    press_in_rounds(club, cameras, rounds)
    pressed = courts * rounds
    station.wait_for_log(r"Successfully merged segments", count=pressed, timeout=120)
    station.stop(signal.SIGKILL)
    hold.unlink()
    start_recording_afresh(station, courts)

    cloud.videos.wait_for_upload(pressed, timeout=600)
    wait_for(lambda: stored_presses(station) == 0, "every press settled", 60)
    names = collections.Counter(upload.filename for upload in cloud.videos.uploads)
    lengths = sorted(describe(upload.path)[0] for upload in cloud.videos.uploads)
    print(f"{len(names)} of {pressed} delivered, {names.total() - len(names)} twice; lengths {lengths}")
    assert len(names) == pressed and names.total() - len(names) <= 1
    assert WHOLE_CLIP[0] <= lengths[0] and lengths[-1] <= WHOLE_CLIP[1]


def test_a_clip_queued_while_jobs_db_is_locked_is_uploaded_once_across_a_restart(station, cloud, club):
    hold, reached = gate_ffmpeg(station)
    club.add_court()
    club.start()
    club.wait_for_footage(10)

    hold.write_text(HELD["export"])
    assert club.buttons.press(1).status == 200
    wait_for(reached.exists, "the export", 60)
    with open_jobs(station) as jobs:
        jobs.execute("BEGIN EXCLUSIVE")
        hold.unlink()
        # Until the station has given up on what it meant to write: the job, and the press with it or after it.
        station.wait_for_log(r"could not (queue the upload of|forget press)", timeout=60)
    station.wait_for_log(r"\[Jobs\] queued VIDEO job", timeout=60)
    cloud.videos.wait_for_upload(1, timeout=60)
    station.stop()

    start_recording_afresh(station, 1)
    # A press kept beside its job would be cut again now, and its clip queued as the press is forgotten.
    wait_for(lambda: stored_presses(station) == 0 and set(job_statuses(station)) == {"done"}, "a settled queue", 120)
    assert [upload.filename for upload in cloud.videos.uploads] == [cloud.videos.uploads[0].filename]
    assert not re.search(r"could not queue the upload: ", station.log())


def test_presses_while_the_disk_is_full_are_reported_and_the_log_keeps_whole_lines(station, cloud, club):
    def reported(kind):
        return [event["context"] for event in cloud.dashboard.events if event["type"] == kind]

    with closing(SmallDisk(station.user_data)) as disk:
        camera = club.add_court()
        club.start(wrapper=disk.wrapper)
        club.wait_for_footage(10)
        presses = 3
        with disk.full():
            press_in_rounds(club, [camera], presses)
            lost = wait_for(lambda: reported("clip_lost")[presses - 1 :] and reported("clip_lost"), "the reports", 90)
        print(f"lost: {lost}\nnot stored: {reported('press_not_stored')}")
        assert len({each["pressedAt"] for each in lost}) == presses
        assert all(each["courtId"] == camera.mapping()["courtId"] and each["errorMessage"] for each in lost)

        # A press soon after the space is freed reaches back into the time that nothing was recorded.
        wait_for_footage_after(time.time(), station, station.first_port)
        assert club.buttons.press(camera.number).status == 200
        cloud.videos.wait_for_upload(1, timeout=90)

        log = station.log()
        print(*re.findall(r".*(?:\[Log\]|Clip window).*", log), sep="\n")
        assert re.search(r"\[warn\] \[Log\] \d+ line\(s\) before this one could not be written", log)
        stamp = r"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[(info|warn|error)\] "
        assert not [line for line in log.splitlines() if re.search(".+" + stamp, line)], "a line broken off"
        station.wait_for_log(rf"\[warn\] \[RtspStream {station.first_port}\] .*a hole of \d", timeout=30)


def test_a_press_lost_to_a_full_disk_is_reported_once_by_its_cause_across_a_restart(station, cloud, club):
    hold, reached = gate_ffmpeg(station)
    with closing(SmallDisk(station.user_data)) as disk:
        camera = club.add_court()
        club.start(wrapper=disk.wrapper)
        club.wait_for_footage(10)
        hold.write_text(HELD["cut"])
        assert club.buttons.press(camera.number).status == 200
        wait_for(reached.exists, "the cut", 60)  # of a press that was stored

        with disk.full():
            hold.unlink()
            lost = cloud.dashboard.wait_for_event("clip_lost", timeout=60)
            # A stop on a full disk cannot write down what became of the press.
            station.stop()
        shutil.rmtree(station.user_data / "hls")  # nor would its footage give a clip now
        station.start(wrapper=disk.wrapper)
        # Once a later press has given its clip, a second report of the first would have come.
        wait_for_footage_after(time.time(), station, station.first_port)
        assert club.buttons.press(camera.number).status == 200
        wait_for(lambda: {u.fields["created_at"] for u in cloud.videos.uploads} - {lost["pressedAt"]}, "a later clip", 90)
        log = station.log()

    reports = [event for event in cloud.dashboard.events if event["type"] == "clip_lost"]
    message = lost["errorMessage"].splitlines()
    banners = log.count("ffmpeg version ")
    print(f"clip_lost: {len(reports)}; errorMessage: {len(message)} line(s):", *message, sep="\n")
    told = len([line for line in log.splitlines() if not line.startswith("[")])  # the lines of a message's sequel
    print(f"log: {len(log.splitlines())} lines, {told} of them the sequel of a line, {banners} ffmpeg banner(s)")
    print(*re.findall(r".*\[(?:Jobs|Log)\].*", log), sep="\n")
    assert len(reports) == 1, reports
    assert len(cloud.videos.uploads) == 1, "the lost press was cut again"
    assert banners == 0 and len(message) <= 12
    assert re.search("No space left on device|disk is full", lost["errorMessage"])


def test_presses_during_a_short_spell_of_a_full_disk_give_clips_that_say_they_end_early(station, cloud, club):
    with closing(SmallDisk(station.user_data)) as disk:
        club.add_court(sponsored=False)
        club.start(wrapper=disk.wrapper)
        club.wait_for_footage(50)
        pressed = []
        with disk.full():
            filled = time.monotonic()
            for into in (6, 11.5):  # further apart than the 5 s cooldown, whatever the requests' latency
                time.sleep(max(0, filled + into - time.monotonic()))
                pressed.append(time.time())
                assert club.buttons.press(1).status == 200
            time.sleep(max(0, filled + 14 - time.monotonic()))
        cloud.videos.wait_for_upload(2, timeout=120)

        ends = sorted(capture_times(upload.path)[-1] for upload in cloud.videos.uploads)
        late = [end - press for end, press in zip(ends, pressed)]
        early = [float(said) for said in re.findall(r"The clip's footage ends ([\d.]+) s before the press", station.log())]
        print(f"ending {[round(lateness, 2) for lateness in late]} s after the presses: {early}")
        # The recorder may yet write some of what was filmed as the disk filled up, so where a clip ends varies by a
        # second or two: one that ends well before its press says so, by about as much, and one that does not, nothing.
        assert sum(lateness < -3 for lateness in late) <= len(early) <= sum(lateness < 0 for lateness in late)
        for said in early:
            assert any(abs(lateness + said) < 1.5 for lateness in late), said
