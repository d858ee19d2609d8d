"""The service's frame: starting, the instance lock, the log, the configuration and the settings file."""

import json
import re
import signal
import socket
import time
from pathlib import Path

import pytest

from rig import settings_file
from rig.waiting import wait_for


@pytest.mark.parametrize("how, name", [(signal.SIGINT, "Ctrl-C"), (signal.SIGTERM, "Ctrl-Break")])
def test_starts_and_stops_with_its_lines_in_order(station, how, name):
    station.start()
    assert station.stop(how) == 0  # sent during the start-up, and not lost

    lines = [
        f"[info] [Launch] Started pid {station.process.pid} (3.0.8, headless)",
        "[info] App starting...",
        f"[info] Shutting down ({name}): stopping streams",
        "[info] Stopped",
    ]
    assert re.search(".*".join(map(re.escape, lines)), station.log(), re.DOTALL)
    assert re.match(r"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] ", station.log())
    assert "[Install]" not in station.log(), "a program outside a bundle has no other place to be offered"


def test_a_second_copy_leaves_and_a_relaunched_one_takes_over(station):
    station.start()
    assert station.run("--headless") == (0, "Mav-Lix Ririzid is already running; asked it to show its window.\n")

    station.spawn("--headless", "--relaunch")
    station.wait_for_log("Waiting up to 41 s for the old copy to exit")
    with socket.create_connection(("127.0.0.1", station.instance_port)):  # lingers on the port after the exit
        assert station.stop() == 0
        exited = time.monotonic()
        station.wait_for_log(r"Got the lock after \d+\.\d s")
    assert time.monotonic() - exited < 1
    station.wait_for_log(r"App starting\.\.\.", count=2)


def test_a_relaunched_copy_that_gets_no_lock_leaves_the_old_one_running(station):
    station.start()
    said = "Mav-Lix Ririzid is already running; asked it to show its window.\n"
    assert station.run("--headless", "--relaunch") == (0, said)
    assert "[error] [Launch] Old copy still running after 41 s; exiting" in station.log()


def test_a_port_that_the_system_refuses_is_not_taken_for_a_running_copy(station):
    station.env["MAVLIX_INSTANCE_PORT"] = "1"
    code, said = station.run("--headless", wrapper=["unshare", "--user"])  # without the right to low ports
    assert (code, said) == (1, "cannot listen on the instance port 1: Permission denied\n")


def test_rotates_a_full_log(station):
    station.log_path.parent.mkdir()
    station.log_path.write_text("x" * 1024 * 1024)
    station.start()
    station.stop()

    assert "[Launch] Started" in station.log_path.with_name("main.old.log").read_text()
    assert station.log_path.stat().st_size < 100_000 and "Stopped" in station.log_path.read_text()


def test_a_broken_configuration_ends_it_before_the_settings_are_touched(station):
    station.settings_path.write_text('{"plain": true}')
    station.config["backendUrl"] = "http://backend.example/api"

    code, said = station.run("--headless")
    assert code == 1
    assert said == f'{station.config_path}: "backendUrl" must be an https address (http only for this machine)\n'
    assert station.settings_path.read_text() == '{"plain": true}'


def test_the_example_configuration_is_accepted(station):
    station.config = json.loads((Path(__file__).parents[2] / "station.example.json").read_text())
    assert not any(value for key, value in station.config.items() if key.endswith("Key"))
    station.start()
    assert station.stop() == 0


def test_shares_its_settings_file_with_an_independent_implementation(station):
    values = {"bounds": {"name": "Pádel ☀"}, "camera-mappings": 0}  # the 0 makes it save
    theirs = settings_file.encrypt(values, station.config["storeKey"], iv=b"\xff\xf0\x9f\x8e\xed\xa0\x80\xc3\xa9" + bytes(7))
    station.settings_path.write_bytes(theirs)
    station.start()
    wait_for(lambda: station.settings_path.read_bytes() != theirs, "a save")
    station.stop()

    assert station.settings()["bounds"] == values["bounds"]
    assert station.settings_path.stat().st_mode & 0o777 == 0o600
    # Neither moved aside as corrupt nor copied as plain text: read as the store that it is.
    assert list(station.user_data.glob(f"{station.settings_path.name}*")) == [station.settings_path]


def test_a_corrupt_settings_file_is_kept(station):
    damaged = settings_file.encrypt({"bounds": 1}, station.config["storeKey"])[:-1]
    station.settings_path.write_bytes(damaged)
    station.env["MAVLIX_USER_DATA"] = "data"  # relative, and logged in full
    station.start()

    moved_to = station.wait_for_log(r'\[warn\] \[Settings\] Corrupt \{ moved_to: "(/.*)", reason: "Decrypt" \}')[1]
    assert Path(moved_to).read_bytes() == damaged


def test_what_it_writes_is_for_its_user_alone(station, add_camera):
    logs_apart = station.folder / "logs apart"
    logs_apart.mkdir(mode=0o755)
    station.user_data.chmod(0o755)
    station.env["MAVLIX_LOG_DIR"] = str(logs_apart)
    station.log_path = logs_apart / "main.log"
    station.write_settings({"camera-mappings": [add_camera().mapping()]})
    written_by_the_rig = {station.settings_path}
    station.start()
    wait_for(lambda: list(station.user_data.glob("hls/*/segment_*.ts")), "ffmpeg's footage")

    for folder in (station.user_data, logs_apart):
        entries = {folder, *folder.rglob("*")} - written_by_the_rig
        readable = [(str(entry), oct(mode)) for entry in entries if (mode := entry.stat().st_mode & 0o777) & 0o077]
        assert not readable
