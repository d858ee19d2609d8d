"""The station sends its log to the backend, with a report on itself and its machine."""

import json
import os
import time

import pytest

from rig.cloud.logs import PATH


def make_upload_due(station):
    path = station.user_data / "log-upload-state.json"
    path.write_text(json.dumps(json.loads(path.read_text()) | {"nextDueMs": 0}))


@pytest.mark.main
def test_log_and_samples_are_kept_through_a_refusal_and_delivered_once(station, cloud, club):
    club.start()
    station.wait_for_log(r"\[Machine\] .* threads, .*; ffmpeg \d")
    assert station.stop() == 0
    first_run = json.loads((station.user_data / "telemetry-pending.json").read_text())

    cloud.script("POST", PATH, 500, times=1)
    for outcome in (r"failed to upload logs: Upload logs: .* \(HTTP 500\)", r"successfully uploaded \d+ bytes"):
        make_upload_due(station)
        station.start()
        station.wait_for_log("Log worker " + outcome)
        assert station.stop() == 0

    refused, accepted = (request.json for request in cloud.requests("POST", PATH))
    meta, chunk = accepted["meta"], accepted["meta"]["logUpload"]
    assert accepted["message"].startswith(refused["message"]) and "Stopped" in refused["message"]
    assert accepted["message"].encode() == station.log_path.read_bytes()[chunk["startOffset"] : chunk["endOffset"]]
    assert meta["club"]["name"] == "Riverside Padel" and meta["app"]["channel"] == "production"

    telemetry = meta["telemetry"]
    assert telemetry["at"][0] == first_run[0]["at"] and telemetry["proc"]["service"]["rss"][0] > 1
    assert list(telemetry["dirsMiB"]) == ["hls", "clips", "logs"]
    pending = station.user_data / "telemetry-pending.json"
    assert not pending.exists() or json.loads(pending.read_text())[0]["at"] > telemetry["at"][-1]


def test_the_machine_is_reported_with_the_log_and_with_the_health(station, cloud, club):
    due = {"files": {str(station.log_path): {"offset": 0}}, "nextDueMs": int(time.time() + 15) * 1000}
    (station.user_data / "log-upload-state.json").write_text(json.dumps(due))
    club.start()

    machine = cloud.wait_for_request("POST", PATH).json["meta"]["machine"]
    assert len(machine) == 14 and machine["os"]["platform"] == "linux" and machine["os"]["kernel"] == os.uname().release
    assert machine["cpu"]["threads"] == os.cpu_count() and machine["encoder"]["selected"] == "libx264"

    health = cloud.dashboard.wait_for_snapshot(lambda snapshot: snapshot["machineId"], "the machine's id")
    assert (health["machineId"], health["totalMem"]) == (machine["machineId"], machine["memory"]["totalGiB"])
