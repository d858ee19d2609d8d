"""How a station looks after itself with nobody at the club."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import time
from contextlib import closing, suppress
from datetime import datetime
from pathlib import Path

import pytest

from rig.footage import recorder
from rig.network import Network
from rig.waiting import wait_for

CLUB = {"club-details": {"_id": "club-1", "name": "Riverside"}}

BEACON_LISTENER = """
import socket
listener = socket.socket(type=socket.SOCK_DGRAM)
listener.bind(("", 41234))
listener.settimeout(30)
print(listener.recv(1024).decode())
"""


def write_hasty_zone(path, seconds):
    """A time zone where it is noon, and whose clocks soon jump ahead so that tomorrow's 05:30 comes in `seconds`."""
    now = int(time.time())
    to_noon = -((now - 12 * 3600) % 86_400)
    jump = 17 * 3600 + 30 * 60 - seconds
    header = struct.pack(">4s28x3l", b"TZif", 1, 2, 4)  # one change, two offsets, four bytes of names
    change = struct.pack(">lB", now + seconds - 1, 1)
    offsets = struct.pack(">lBBlBB", to_noon, 0, 0, to_noon + jump, 1, 0)
    path.write_bytes(header + change + offsets + b"RIG\0")
    return str(path)


def wait_for_new_footage(station):
    playlist = station.user_data / "hls" / f"stream-{station.first_port}" / "playlist.m3u8"
    now = time.time()

    def has_grown():
        with suppress(FileNotFoundError):
            return playlist.stat().st_mtime > now

    wait_for(has_grown, "new footage", timeout=60)


def test_the_morning_restart_is_reported_and_remembered(station, cloud):
    station.env["TZ"] = write_hasty_zone(station.folder / "zone", 20)
    station.write_settings(CLUB)
    station.start()
    assert cloud.dashboard.wait_for_login()["midnightRestartState"] == "pending"
    station.wait_for_log(r"Scheduled restart at midnight \(\d\d/\d\d/\d{4}, 05:30:00\)")

    event = cloud.dashboard.wait_for_event("scheduled_restart")
    assert datetime.fromisoformat(event["actualTime"]) >= datetime.fromisoformat(event["scheduledTime"])
    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(r"Shutting down \(scheduled restart\)")

    health = cloud.dashboard.wait_for_login(2)
    assert (health["midnightRestartState"], health["lastMidnightRestartAt"]) == ("restarted", event["actualTime"])
    station.wait_for_log(r"Time until restart: 143\d minutes")


@pytest.mark.main
def test_a_remote_restart_hands_everything_to_a_new_process_but_not_twice(station, cloud, club):
    club.add_court()
    club.start()
    dashboard = cloud.dashboard
    dashboard.wait_for_login()
    club.wait_for_footage(1)

    assert dashboard.restart("r1", by="Ann") == "accepted"
    assert station.process.wait(timeout=60) == 0
    assert dashboard.wait_for_event("remote_restart")["requestId"] == "r1"

    dashboard.wait_for_login(2)
    station.wait_for_log(r"\[LAN\] listening on", count=2)
    assert club.buttons.press(0).status == 200
    assert "already running" in station.run("--headless")[1]
    wait_for_new_footage(station)
    assert dashboard.restart("r2", force=True) == "refused-too-soon"


def test_a_remote_restart_that_cannot_start_its_copy_leaves_the_station_running(station, cloud):
    station.executable = Path(shutil.copy(station.executable, station.folder))
    station.write_settings(CLUB)
    station.start()
    station.wait_for_log("Time until restart")
    cloud.dashboard.wait_for_login()

    station.executable.chmod(0o600)
    assert cloud.dashboard.restart("r1") == "accepted"
    assert cloud.dashboard.wait_for_event("remote_restart_failed")["requestId"] == "r1"

    station.executable.chmod(0o700)
    assert cloud.dashboard.restart("r2") == "accepted"
    cloud.dashboard.wait_for_login(2)


def test_a_request_without_a_short_text_for_its_id_is_refused_and_logged_cut(station, cloud):
    station.write_settings(CLUB)
    station.start()
    station.wait_for_log("Time until restart")
    cloud.dashboard.wait_for_login()

    for request_id in [7, None, "r" * 129, "r" * 900_000]:
        assert cloud.dashboard.restart(request_id, by="b" * 1000) == "refused-invalid"
    station.wait_for_log(r"\[Remote restart\] .*: refused-invalid", count=4)
    lines = [line for line in station.log().splitlines() if "[Remote restart]" in line]
    assert len(lines) == 4 and max(map(len, lines)) < 1000
    assert station.process.poll() is None


def test_a_new_copy_takes_over_from_an_old_one_whose_last_save_never_ends(station, cloud):
    station.write_settings(CLUB)
    station.start()
    station.wait_for_log("Time until restart")
    cloud.dashboard.wait_for_login()
    old = station.process
    # Opening a pipe to write waits for a reader, and none comes: a disk that has stopped answering.
    os.mkfifo(station.user_data / f"telemetry-pending.json.tmp-{old.pid}")

    assert cloud.dashboard.restart("r1") == "accepted"
    station.wait_for_log(r"\[Restart\] New copy started")
    started = time.monotonic()
    assert old.wait(timeout=60) == 0
    print(f"the old copy exited {time.monotonic() - started:.1f} s after its successor started")
    station.wait_for_log(r"\[Stop\] Telemetry still being saved after 2 s")
    station.wait_for_log(r"Got the lock after \d+\.\d s")
    cloud.dashboard.wait_for_login(2)


def test_a_station_that_stood_still_wakes_without_false_alarms(station, cloud, club):
    station.env["MAVLIX_TRACE_EVENTS"] = "1"
    club.add_court()
    club.start()
    station.wait_for_log(r"\[Trace\] stream ready")
    club.wait_for_footage(1)
    recording = recorder(station, station.first_port)

    station.process.send_signal(signal.SIGSTOP)
    time.sleep(62)  # a stream that is silent for a minute counts as dropped
    station.process.send_signal(signal.SIGCONT)

    station.wait_for_log(r"handling system wake \(resume\) after 6\ds")
    station.wait_for_log(r"System wake detected via resume .* Applied 120s recovery grace to 1 RTSP streams")
    health = cloud.dashboard.wait_for_login(2)
    assert health["heartbeatOk"] and health["cameras"][0]["state"] == "streaming"
    wait_for_new_footage(station)
    assert recorder(station, station.first_port) == recording, "the recording was started again"
    assert cloud.dashboard.events == []


def test_the_beacon_names_the_station_once_there_is_a_network(station):
    del station.env["MAVLIX_NO_BEACON"]
    with closing(Network("10.77.0.5")) as network:
        station.start(wrapper=network.wrapper)
        station.wait_for_log("Broadcast error: Network is unreachable")

        subprocess.run([*network.wrapper, *"ip route add default via 10.77.0.1".split()], check=True)
        heard = subprocess.check_output([*network.wrapper, sys.executable, "-c", BEACON_LISTENER], text=True)
        assert heard == '{"app":"MavlixDesktop","ip":"10.77.0.5"}\n'
