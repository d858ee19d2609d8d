"""A queued clip reaches the backend, once, whatever happens on the way."""

import os
import signal
import time
from contextlib import closing

import pytest

from rig.clip_queue import job_statuses, seed_clip
from rig.cloud import DRIP, Cloud
from rig.cloud.videos import PATH as VIDEOS


def assert_arrives_once(clip, station, cloud, timeout=30):
    station.wait_for_log(rf"\[VideoWorker\] uploaded {clip.name}", timeout=timeout)
    assert [upload.path.read_bytes() == clip.read_bytes() for upload in cloud.videos.uploads] == [True]
    assert job_statuses(station) == ["done"]


def test_a_clip_arrives_with_its_record_and_a_lost_one_holds_nothing_up(station, cloud):
    seed_clip(station, "Absent.mp4").unlink()
    clip = seed_clip(station, size=30_000_000, courtName="Piste \"É\"", sponsors=[{"name": "A"}])
    station.start()

    upload = cloud.videos.wait_for_upload()
    assert (upload.filename, upload.path.read_bytes() == clip.read_bytes()) == (clip.name, True)
    assert upload.fields == {
        "courtId": "c1",
        "courtName": 'Piste "É"',
        "description": "",
        "sponsors": '[{"name":"A"}]',
        "tags": "[]",
        "created_at": "2025-03-14T09:26:53",
    }
    station.wait_for_log(r"could not upload Absent\.mp4 .*next try in 1 min: the clip file is missing")
    assert job_statuses(station) == ["failed", "done"]
    assert cloud.api_key not in station.log()


@pytest.mark.main
def test_a_clip_outlasts_an_outage_and_a_kill(station, cloud):
    clip = seed_clip(station)
    cloud.script("POST", VIDEOS, 503)
    station.start()
    station.wait_for_log(r"next try in 1 min: Upload video: .* \(HTTP 503\)")

    station.stop(signal.SIGKILL)
    station.start()
    cloud.recover()
    assert_arrives_once(clip, station, cloud, timeout=90)
    assert len(cloud.requests("POST", VIDEOS)) == 3


def test_a_clip_waits_for_an_api_key(station, cloud):
    clip = seed_clip(station)
    del station.config["apiKey"]
    station.start()
    station.wait_for_log(r"no API key in this build: clips are queued but not uploaded")
    assert station.stop() == 0
    assert job_statuses(station) == ["pending"]

    station.config |= cloud.station_config()
    station.start()
    assert_arrives_once(clip, station, cloud)


def test_a_backend_gets_neither_key_nor_clip_until_its_certificate_is_trusted(station, tmp_path):
    seed_clip(station)
    with closing(Cloud(tmp_path / "impostor", tls=True)) as impostor:
        impostor.start()
        station.config |= impostor.station_config()
        station.start()
        station.wait_for_log(r"could not upload .*certificate")
        assert impostor.requests() == []

        station.stop()
        station.env["SSL_CERT_FILE"] = str(impostor.certificate)
        station.start()
        # The refusal may already have been retried once, which puts the next try a minute away.
        impostor.videos.wait_for_upload(timeout=90)


def test_old_clips_are_swept_at_start_but_not_one_that_waits(station):
    waiting = seed_clip(station)
    forgotten = waiting.with_name("forgotten.mp4")
    forgotten.touch()
    for clip in waiting, forgotten:
        os.utime(clip, (time.time() - 31 * 86_400,) * 2)
    station.start()

    station.wait_for_log(r"\[Retention\] removed 1 old clip")
    assert (waiting.exists(), forgotten.exists()) == (True, False)


def test_an_answer_that_drips_holds_up_the_queue_only_for_a_while(station, cloud):
    clips = [seed_clip(station, f"{name}.mp4") for name in ("First", "Second")]
    cloud.script("POST", VIDEOS, DRIP, times=1)
    station.start()
    cloud.wait_for_request("POST", VIDEOS)
    dripping = time.monotonic()

    upload = cloud.videos.wait_for_upload(timeout=150)
    print(f"the dripping answer held up the queue for {time.monotonic() - dripping:.0f} s")
    assert time.monotonic() - dripping < 80
    (dripped,) = {clip.name for clip in clips} - {upload.filename}
    station.wait_for_log(rf"could not upload {dripped} .*next try in \d+ min: Upload video: timed out")
    cloud.videos.wait_for_upload(2, timeout=90)  # retried as after an outage
    assert {upload.filename for upload in cloud.videos.uploads} == {clip.name for clip in clips}


def test_a_huge_answer_to_an_upload_is_refused_unread_and_the_clip_sent_again(station, cloud):
    clip = seed_clip(station)
    tiny_objects = b"[" + b'{"a":1},' * (2 << 20) + b"{}]"  # 16 MiB, whose parse would take some 300 MB
    cloud.script("POST", VIDEOS, 200, tiny_objects, times=1)
    station.start()
    station.wait_for_log(r"could not upload .*: Upload video: the answer is larger than 65536 bytes")
    with open(f"/proc/{station.process.pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    print(f"the station's peak resident memory was {peak / 1024:.0f} MB")
    station.wait_for_log(rf"\[VideoWorker\] uploaded {clip.name}")
    assert len(cloud.requests("POST", VIDEOS)) == 2
