"""The station installs a signed release by itself, and nothing else."""

import asyncio
import json
import re
import subprocess
import threading
import uuid

import pytest

from rig.cloud.releases import FEED, PACKAGE, SigningKey, cut_the_line
from rig.club import CLUB_ID


@pytest.fixture
def key(station, cloud, tmp_path):
    """The release key of a station that is properly installed, since a build folder never updates itself."""
    install = ["cmake", "--install", station.executable.parent, "--prefix", tmp_path / "installed"]
    subprocess.run(install, check=True, capture_output=True)
    station.executable = tmp_path / "installed/bin/mavlix"
    key = SigningKey(tmp_path / "key")
    station.config |= cloud.releases.feed_config(key)
    return key


def next_version(station):
    """The station's own executable, calling itself 3.0.9."""
    return station.executable.read_bytes().replace(b"3.0.8\0", b"3.0.9\0")


@pytest.mark.main
def test_a_signed_release_is_installed_started_and_reported_once(station, cloud, club, key, open_link):
    package = next_version(station)
    cloud.releases.publish("3.0.9", package, key)
    seen_midway = threading.Event()
    cloud.releases.midway = lambda _request: asyncio.to_thread(seen_midway.wait, 60)
    station.write_settings(club.settings)
    station.start(headless=False)

    link = open_link()
    state = link.wait_for(lambda state: state["updater"] and state["updater"]["progress"] >= 49, "half the download")
    assert state["updater"]["status"] == "Update available. Downloading..."
    seen_midway.set()

    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(r"Relaunching \(Update\)[\s\S]*Started pid \d+ \(3\.0\.9, relaunch as child\)")
    assert station.executable.read_bytes() == package
    report = cloud.dashboard.wait_for_event("update_installed")
    assert (report["previousVersion"], report["currentVersion"]) == ("3.0.8", "3.0.9")

    open_link().send("Restart")
    station.wait_for_log("No version change detected or first install")
    assert station.log().count("Detected version change") == 1

    checks = [request.headers for request in cloud.requests("GET", "/updates/desktop/linux-x86_64.json")]
    machine_id = json.loads((station.user_data / "machine.json").read_text())["machineId"]
    assert uuid.UUID(machine_id).version == 4
    assert [check["X-Mavlix-Version"] for check in checks] == ["3.0.8", "3.0.9", "3.0.9"]
    assert {(check["X-Mavlix-Machine-Id"], check["X-Mavlix-Club-Id"]) for check in checks} == {(machine_id, CLUB_ID)}


def change_the_package(station, cloud):
    cloud.releases.package += b"\0"


def sign_with_another_key(station, cloud):
    cloud.releases.publish("3.0.9", cloud.releases.package, SigningKey(station.folder / "other-key"))


def cut_the_download(station, cloud):
    cloud.releases.midway = cut_the_line


def offer_an_older_version(station, cloud):
    cloud.releases.manifest["version"] = "3.0.8-beta"


def break_the_manifest(station, cloud):
    cloud.script("GET", FEED, 200, b"<html>")


def lock_the_folder(station, cloud):
    station.executable.parent.chmod(0o555)
    return ["unshare", "--user"]  # so that even root is bound by it


def offer_the_running_version_as_newer(station, cloud):
    key = SigningKey(station.folder / "other-key")
    station.config |= cloud.releases.feed_config(key)
    cloud.releases.publish("3.0.9", station.executable.read_bytes(), key)


@pytest.mark.parametrize(
    "spoil, line",
    [
        (change_the_package, "[error] [Updater] Update download failed: the package does not match its signature"),
        (sign_with_another_key, "[error] [Updater] Update download failed: the package was signed with another key"),
        (cut_the_download, "[error] [Updater] Update download failed: "),
        (offer_an_older_version, "[info] [Updater] No update"),
        (break_the_manifest, "[error] [Updater] Update check failed: bad manifest: invalid JSON"),
        (lock_the_folder, "[error] [Updater] Update install failed: "),
        (offer_the_running_version_as_newer, "[error] [Updater] Update 3.0.9 was installed, but this is still 3.0.8"),
    ],
    ids=lambda value: getattr(value, "__name__", ""),
)
def test_any_other_release_leaves_the_station_as_it_was_and_recording(station, cloud, club, key, spoil, line):
    before = station.executable.read_bytes()
    cloud.releases.publish("3.0.9", next_version(station), key)
    wrapper = spoil(station, cloud) or ()
    club.add_court()
    club.start(wrapper=wrapper)

    station.wait_for_log(re.escape(line))
    club.wait_for_footage(1)
    assert station.executable.read_bytes() == before
    assert list(station.executable.parent.iterdir()) == [station.executable]
    assert len(cloud.requests("GET", PACKAGE)) <= 1
