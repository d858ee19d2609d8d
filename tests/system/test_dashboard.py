"""What the backend learns of a station through its notification agent."""

import os
import signal
import time
from contextlib import closing
from datetime import datetime
from pathlib import Path

import pytest

from rig.buttons import ButtonController
from rig.clip_queue import seed_clip
from rig.cloud import Cloud
from rig.cloud.certificate import make_certificate

CLUB = {"club-details": {"_id": "club-1", "name": "Riverside"}}
SNAPSHOT_KEYS = """heartbeatOk heartbeatDegraded consecutiveLateHeartbeats lastHeartbeatOkAt lastMidnightRestartAt
    midnightRestartState cameras appVersion platform arch osVersion cpuModel rosetta freeMem totalMem machineId encoder
    buttonControllers liveStreams capturedAt""".split()


def moment(text):
    return datetime.fromisoformat(text).timestamp()


def restart_with_pings(cloud, interval, timeout):
    cloud.stop()
    cloud.sockets.ping_interval, cloud.sockets.ping_timeout = interval, timeout
    cloud.start()


def test_health_comes_at_once_and_every_30_s_with_the_true_camera_states(station, cloud, add_camera):
    sound, absent = add_camera(), add_camera()
    absent.kill()
    restart_with_pings(cloud, interval=2, timeout=15)
    station.write_settings(CLUB | {"camera-mappings": [sound.mapping(), absent.mapping()]})
    station.start()

    first = cloud.dashboard.wait_for_login(timeout=15)
    assert list(first) == SNAPSHOT_KEYS
    assert cloud.dashboard.logins[0].items() >= {"clubId": "club-1", "clubName": "Riverside"}.items()
    station.wait_for_log(r"\[LAN\] listening on")
    ButtonController(station).report(0)

    second = cloud.dashboard.wait_for_snapshot(lambda health: health is not first, "the second snapshot")
    assert 29.9 < moment(second["capturedAt"]) - moment(first["capturedAt"]) < 33
    assert second["cameras"] == [
        {"hostname": sound.host, "port": station.first_port, "state": "streaming"},
        {"hostname": absent.host, "port": absent.port, "state": "offline"},
    ]
    assert second["heartbeatOk"] and second["lastHeartbeatOkAt"] > first["lastHeartbeatOkAt"]
    assert [each["deviceId"] for each in second["buttonControllers"]] == ["rig-controller"]
    assert len(cloud.dashboard.logins) == 1, "pings were not answered"


@pytest.mark.main
def test_events_of_an_outage_arrive_in_order_and_a_silent_backend_is_left(station, cloud):
    restart_with_pings(cloud, interval=1, timeout=4)
    station.write_settings(CLUB)
    station.start()
    station.wait_for_log(r"\[LAN\] listening on")
    cloud.dashboard.wait_for_login()

    with cloud.frozen():
        station.wait_for_log("NotificationClient disconnected: ping timeout")
    cloud.dashboard.wait_for_login(2)

    cloud.stop()
    station.wait_for_log("NotificationClient disconnected: transport close")
    for court in 1, 2, 3:
        ButtonController(station).report(court, failure=True, failure_reason=f"stuck {court}")
    station.wait_for_log(r"emitEvent\(button_failure\) queued: not connected \(3 pending\)")
    outage_over = time.time()
    logins = len(cloud.dashboard.logins)
    cloud.start()
    cloud.dashboard.wait_for_login(logins + 1, timeout=60)

    assert [event["type"] for event in cloud.dashboard.events] == ["button_failure"] * 3
    for court, event in enumerate(cloud.dashboard.events, start=1):
        assert f"stuck {court}" in str(event["context"])
        assert moment(event["context"]["occurredAt"]) <= outage_over
    assert cloud.api_key not in station.log()


@pytest.mark.parametrize(
    ("certified_for", "host", "trusted", "refusal"),
    [
        ("IP:127.0.0.1", "127.0.0.1", True, None),
        ("DNS:localhost", "localhost", True, None),
        ("DNS:localhost", "localhost", False, "self-signed certificate"),
        ("DNS:elsewhere.test", "localhost", True, "hostname mismatch"),
        ("IP:127.0.0.2", "127.0.0.1", True, "IP address mismatch"),
    ],
)
def test_https_and_wss_need_the_hosts_trusted_certificate(station, tmp_path, certified_for, host, trusted, refusal):
    with closing(Cloud(tmp_path / "cloud", tls=True)) as cloud:
        make_certificate(cloud.certificate.parent, certified_for)
        cloud.start()
        station.config |= cloud.station_config() | {"backendUrl": f"https://{host}:{cloud.port}/api"}
        if trusted:
            station.env["SSL_CERT_FILE"] = str(cloud.certificate)
        station.write_settings(CLUB)
        seed_clip(station)
        station.start()

        if refusal:
            station.wait_for_log(f"NotificationClient connect_error: invalid peer certificate: {refusal}")
            station.wait_for_log("could not upload .*certificate")
            assert cloud.requests() == []
        else:
            cloud.dashboard.wait_for_login()
            cloud.videos.wait_for_upload()
            assert station.stop(signal.SIGINT) == 0


def processor_seconds(process):
    fields = (Path("/proc") / str(process.pid) / "stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def test_four_events_of_85000_keys_hold_neither_a_thread_nor_a_press(station, cloud):
    station.write_settings(CLUB)
    station.start()
    cloud.dashboard.wait_for_login()
    buttons, slowest, before = ButtonController(station), 0.0, processor_seconds(station.process)

    for _ in range(4):
        cloud.dashboard.send("desktop.notice", dict.fromkeys(map(str, range(85_000)), 0))
    for _ in range(20):
        pressed = time.monotonic()
        assert buttons.press(9).status == 200
        slowest = max(slowest, time.monotonic() - pressed)
        time.sleep(0.25)
    spent = processor_seconds(station.process) - before
    print(f"four events took {spent:.1f} s of processor time; the slowest press was answered after {slowest:.2f} s")
    assert spent < 2 and slowest < 1
