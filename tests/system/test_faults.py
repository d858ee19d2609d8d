"""Whatever goes wrong, the station ends up recording, and has lost neither a queued clip nor a setting.

Each function marked `@fault` is a row of the table: it starts the station, and does its harm.
"""

import os
import random
import select
import signal
import socket
import time
from contextlib import ExitStack, closing

import pytest

from rig.camera import capture_times
from rig.clip_queue import job_statuses, open_jobs, seed_clip
from rig.cloud import HANG, RUBBISH
from rig.cloud.videos import PATH as VIDEOS
from rig.disk import SmallDisk
from rig.footage import buffer_folder, wait_for_footage_after
from rig.waiting import wait_for

FAULTS = []


def fault(row):
    FAULTS.append(row)
    return row


class Trial:
    """A club of one court, with a clip that waits for upload, and what must be left of it in the end."""

    def __init__(self, club, open_link, cleanup):
        self.club, self.station, self.cloud = club, club.station, club.cloud
        self.open_link, self.cleanup = open_link, cleanup
        self.camera = club.add_court()
        self.seeded = {seed_clip(self.station).name}
        self.queued = set(self.seeded)
        self.repeats_allowed = 0

    def start(self, **options):
        self.club.start(headless=False, **options)

    def restart(self):
        self.station.start(headless=False)

    def kill(self, within=0):
        """Kills the station at a random moment of the next `within` seconds, and notes what it had queued."""
        time.sleep(random.uniform(0, within))
        self.station.stop(signal.SIGKILL)
        self.queued |= {ticket.stem for ticket in self.tickets()}

    def press(self):
        self.open_link().wait_until_recording()
        assert self.club.buttons.press(1).status == 200

    def wait_for_new_clip(self):
        self.queued.add(self.station.wait_for_log(r"Successfully saved clip to: .*/(.*\.mp4)", timeout=60)[1])

    def tickets(self):
        return list((self.station.user_data / "pending-uploads").glob("*.json"))

    def wait_until_jobs_are_done(self):
        self.station.wait_for_log(r"\[VideoWorker\] uploaded", timeout=90)
        assert job_statuses(self.station) == ["done"]

    def assert_clips_arrive_whole(self):
        uploads = self.cloud.videos.uploads
        wait_for(lambda: self.queued <= {upload.filename for upload in uploads}, "every queued clip")
        wait_for(lambda: not self.tickets(), "an empty queue")
        assert len(uploads) - len({upload.filename for upload in uploads}) <= self.repeats_allowed
        for upload in uploads:
            (clip,) = (self.station.user_data / "streams").rglob(upload.filename)
            assert upload.path.read_bytes() == clip.read_bytes(), clip.name
            assert upload.filename in self.seeded or all(capture_times(upload.path)), clip.name

    def assert_settings_are_kept(self):
        stored = self.station.settings()
        assert {key: stored.get(key) for key in self.club.settings} == self.club.settings
        assert not list(self.station.user_data.glob("config.json.corrupt*"))


@fault
def killed_while_cutting(trial):
    def cut_begins():
        trial.press()
        folder = buffer_folder(trial.station, trial.station.first_port)
        wait_for(lambda: any(folder.glob("merged_*")), "the cut", timeout=60)
        return time.monotonic()

    trial.start()
    began = cut_begins()
    trial.wait_for_new_clip()
    cut_takes = time.monotonic() - began
    wait_for(lambda: len(trial.cloud.videos.uploads) == 2, "the undisturbed clip")
    trial.kill()

    trial.repeats_allowed = 3
    for _ in range(2):
        trial.restart()
        cut_begins()
        trial.kill(within=1.2 * cut_takes)
    trial.restart()


@fault
def killed_while_uploading(trial):
    trial.seeded |= {seed_clip(trial.station, f"{number}.mp4", size=2_000_000).name for number in range(30)}
    trial.queued |= trial.seeded
    trial.repeats_allowed = kills = 6
    trial.start()
    for _ in range(kills):
        arrived = len(trial.cloud.videos.uploads)
        wait_for(lambda: len(trial.cloud.videos.uploads) > arrived or not trial.tickets(), "an upload", interval=0.005)
        trial.kill(within=0.05)
        trial.restart()


@fault
def killed_while_saving(trial):
    trial.repeats_allowed = 1
    trial.start()
    for round_number in range(4):
        link = trial.open_link()
        for number in range(200):
            link.send("SaveCameras", [trial.camera.list_entry() | {"hostname": f"10.0.{round_number}.{number}"}])
        link.wait_for_toast("Successfully saved camera", timeout=60)
        trial.kill(within=0.3)

        stored = trial.station.settings()["camera-list"]
        assert {camera["hostname"] for camera in link.state["cameras"]} <= {camera["hostname"] for camera in stored}
        trial.club.settings["camera-list"] = stored
        trial.restart()


@fault
def disk_full_then_freed(trial):
    disk = trial.cleanup.enter_context(closing(SmallDisk(trial.station.user_data)))
    trial.cloud.script("POST", VIDEOS, HANG, times=1)
    trial.start(wrapper=disk.wrapper)
    trial.club.wait_for_footage(5)
    link = trial.open_link()

    with disk.full():
        # The upload that hung breaks off now, when its outcome cannot be written down.
        trial.cloud.stop()
        trial.cloud.start()
        link.send("SetPreviewMode", "full")
        link.wait_for_toast("No space left")
        trial.assert_settings_are_kept()
        trial.press()
        link.wait_for_toast("Error during saving", timeout=60)

    link.send("SetPrivacy", "Unlisted")
    link.wait_for(lambda state: state["privacy"] == "Unlisted", "the next save")
    trial.club.settings["preview-mode"] = "full"


@fault
def jobs_locked(trial):
    with open_jobs(trial.station) as jobs:
        jobs.execute("BEGIN EXCLUSIVE")
        trial.start()
        trial.station.wait_for_log(r"\[Jobs\] cannot open jobs\.db: database is locked")
        trial.station.wait_for_log(r"\[VideoWorker\] cannot read the queue")
    trial.wait_until_jobs_are_done()


def kill_during_an_upload(trial, then_to_each_jobs_file):
    trial.cloud.script("POST", VIDEOS, HANG, times=1)
    trial.start()
    trial.cloud.wait_for_request("POST", VIDEOS)
    trial.kill()
    for file in list(trial.station.user_data.glob("jobs.db*")):
        then_to_each_jobs_file(file)
    trial.restart()
    trial.wait_until_jobs_are_done()


@fault
def jobs_left_in_progress(trial):
    kill_during_an_upload(trial, lambda file: None)


@fault
def jobs_overwritten(trial):
    kill_during_an_upload(trial, lambda file: file.write_bytes(os.urandom(8192)))


@fault
def jobs_deleted(trial):
    kill_during_an_upload(trial, lambda file: file.unlink())


@fault
def backend_hangs(trial):
    trial.cloud.script("POST", VIDEOS, HANG, times=1)
    trial.start()
    trial.wait_until_jobs_are_done()


@fault
def backend_answers_rubbish(trial):
    trial.cloud.script("POST", VIDEOS, RUBBISH, times=1)
    trial.start()
    trial.wait_until_jobs_are_done()

    answers = [(RUBBISH,), (200, b"<html>Down for maintenance</html>"), (200, {"status": "maintenance"})]
    for answer in answers:
        # The club's lists are asked for only when its own record makes sense.
        for paths in "/api/.*", "/api/(?!users/|clubs/).*":
            trial.station.stop()
            trial.cloud.recover()
            trial.cloud.script("GET", paths, *answer)
            trial.restart()
            trial.open_link().wait_for(lambda state: state["notifications"], "the start-up")
            trial.assert_settings_are_kept()


@fault
def camera_falls_silent(trial):
    trial.start()
    trial.club.wait_for_footage(5)
    trial.camera.stall()
    trial.press()
    trial.wait_for_new_clip()
    trial.station.wait_for_log("Stream dropped", timeout=90)
    trial.camera.resume()


@fault
def button_port_flooded(trial):
    def connect():
        address = "127.0.0.1", trial.station.lan_port
        return trial.cleanup.enter_context(socket.create_connection(address, timeout=30))

    trial.start()
    trial.open_link().wait_until_recording()
    peers = []
    for opening in [b"", b"GET /court/1 HT", b"POST /court HTTP/1.1\r\nContent-Length: 9\r\n\r\n{", b"\0\r\n"] * 150:
        peers.append(connect())
        peers[-1].sendall(opening)
    idler = connect()

    trial.press()
    assert select.select([peers[0]], [], [], 0)[0], "the oldest has been closed to make room"
    assert idler.recv(1) == b""
    trial.wait_for_new_clip()


@pytest.fixture
def trial(club, open_link):
    with ExitStack() as cleanup:
        yield Trial(club, open_link, cleanup)


@pytest.mark.parametrize("harm", FAULTS)
def test_the_station_records_on_and_loses_nothing(trial, station, harm):
    harm(trial)

    wait_for_footage_after(time.time(), station, station.first_port)
    trial.assert_clips_arrive_whole()
    trial.assert_settings_are_kept()
    assert station.stop() == 0
