"""The station installs a signed release by itself, and nothing else."""

import asyncio
import json
import re
import shutil
import subprocess
import threading
import time
import uuid
from contextlib import closing

import pytest

from rig.cloud.releases import FEED, PACKAGE, Mirror, SigningKey, cut_the_line
from rig.cloud.server import HANG, Server
from rig.club import CLUB_ID
from rig.waiting import wait_for


@pytest.fixture
def key(station, cloud, tmp_path):
    """The release key of a station that is properly installed, since a build folder never updates itself. An
    executable that is installed already is copied with its prefix, since an update replaces it."""
    prefix = tmp_path / "installed"
    if (station.executable.parent / "CMakeCache.txt").exists():
        install = ["cmake", "--install", station.executable.parent, "--prefix", prefix]
        subprocess.run(install, check=True, capture_output=True)
    else:
        shutil.copytree(station.executable.parent.parent, prefix)
    station.executable = prefix / "bin/mavlix"
    key = SigningKey(tmp_path / "key")
    station.config |= cloud.releases.feed_config(key)
    return key


def next_version(station):
    """The station's own executable, calling itself 3.0.9."""
    return station.executable.read_bytes().replace(b"3.0.8\0", b"3.0.9\0")


@pytest.mark.main
@pytest.mark.parametrize("first_check", ["answered", "failed"])
def test_a_signed_release_is_installed_started_and_reported_once(station, cloud, club, key, open_link, first_check):
    package = next_version(station)
    cloud.releases.publish("3.0.9", package, key)
    seen_midway = threading.Event()

    async def midway(_request):
        if first_check == "failed":  # the new build's own check
            cloud.script("GET", FEED, 500, times=1)
        await asyncio.to_thread(seen_midway.wait, 60)

    cloud.releases.midway = midway
    station.write_settings(club.settings | {"appVersion": "3.0.8"})  # a station that has run before
    station.start(headless=False)

    link = open_link()
    state = link.wait_for(lambda state: state["updater"] and state["updater"]["progress"] >= 49, "half the download")
    assert state["updater"]["status"] == "Update available. Downloading..."
    seen_midway.set()

    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(r"Relaunching \(Update\)[\s\S]*Started pid \d+ \(3\.0\.9, relaunch as child\)")
    assert station.executable.read_bytes() == package
    assert list(station.executable.parent.iterdir()) == [station.executable]  # the previous build goes once it is over
    if first_check == "failed":
        # The new version is saved, and the change goes unreported: the health snapshots carry the version.
        station.wait_for_log(re.escape("[error] [Updater] Update check failed: HTTP 500"))
        wait_for(lambda: station.settings().get("appVersion") == "3.0.9", "the new version saved")
    else:
        report = cloud.dashboard.wait_for_event("update_installed")
        assert (report["previousVersion"], report["currentVersion"]) == ("3.0.8", "3.0.9")

    open_link().send("Restart")
    station.wait_for_log("No version change detected or first install")
    reported = 0 if first_check == "failed" else 1
    assert station.log().count("Detected version change") == reported
    assert len([event for event in cloud.dashboard.events if event["type"] == "update_installed"]) == reported

    checks = [request.headers for request in cloud.requests("GET", "/updates/desktop/linux-x86_64.json")]
    machine_id = json.loads((station.user_data / "machine.json").read_text())["machineId"]
    assert uuid.UUID(machine_id).version == 4
    assert [check["X-Mavlix-Version"] for check in checks] == ["3.0.8", "3.0.9", "3.0.9"]
    assert {(check["X-Mavlix-Machine-Id"], check["X-Mavlix-Club-Id"]) for check in checks} == {(machine_id, CLUB_ID)}


def change_the_package(station, cloud, key):
    cloud.releases.package += b"\0"


def sign_with_another_key(station, cloud, key):
    cloud.releases.publish("3.0.9", cloud.releases.package, SigningKey(station.folder / "other-key"))


def cut_the_download(station, cloud, key):
    cloud.releases.midway = cut_the_line


def offer_an_older_version(station, cloud, key):
    cloud.releases.manifest["version"] = "3.0.8-beta"


def break_the_manifest(station, cloud, key):
    cloud.script("GET", FEED, 200, b"<html>")


def lock_the_folder(station, cloud, key):
    station.executable.parent.chmod(0o555)
    return ["unshare", "--user"]  # so that even root is bound by it


def offer_the_running_version_as_newer(station, cloud, key):
    other = SigningKey(station.folder / "other-key")
    station.config |= cloud.releases.feed_config(other)
    cloud.releases.publish("3.0.9", station.executable.read_bytes(), other)


def sign_without_a_version(station, cloud, key):
    cloud.releases.publish("3.0.9", cloud.releases.package, key, versioned=False)


def offer_an_older_signed_build_as_newer(station, cloud, key):
    cloud.releases.publish("3.0.9", cloud.releases.package, key, signed_as="3.0.7")


def leave_the_feed_silent(station, cloud, key):
    cloud.script("GET", FEED, HANG)


@pytest.mark.parametrize(
    "spoil, line",
    [
        (change_the_package, "[error] [Updater] Update download failed: the package does not match its signature"),
        (sign_with_another_key, "[error] [Updater] Update download failed: the package was signed with another key"),
        (cut_the_download, "[error] [Updater] Update download failed: "),
        (offer_an_older_version, "[info] [Updater] No update"),
        (break_the_manifest, "[error] [Updater] Update check failed: bad manifest: invalid JSON"),
        (lock_the_folder, "[error] [Updater] Update install failed: "),
        (
            offer_the_running_version_as_newer,
            "[error] [Updater] Update 3.0.9 did not come up: it was installed, but this is still 3.0.8; "
            "it is not installed again",
        ),
        (
            sign_without_a_version,
            "[error] [Updater] Update download failed: the signature carries no version, and the manifest offers 3.0.9",
        ),
        (
            offer_an_older_signed_build_as_newer,
            "[error] [Updater] Update download failed: the signature is for version 3.0.7, and the manifest offers "
            "3.0.9",
        ),
        (
            leave_the_feed_silent,
            "[error] [Updater] Update check failed: no answer within 10 s; the update waits for the next start",
        ),
    ],
    ids=lambda value: getattr(value, "__name__", ""),
)
def test_any_other_release_leaves_the_station_as_it_was_and_recording(station, cloud, club, key, spoil, line):
    before = station.executable.read_bytes()
    cloud.releases.publish("3.0.9", next_version(station), key)
    wrapper = spoil(station, cloud, key) or ()
    club.add_court()
    club.start(wrapper=wrapper)

    station.wait_for_log(re.escape(line))
    club.wait_for_footage(1)
    assert station.executable.read_bytes() == before
    assert list(station.executable.parent.iterdir()) == [station.executable]
    assert len(cloud.requests("GET", PACKAGE)) <= 1


def test_an_install_that_cannot_be_noted_is_not_made(station, cloud, club, key):
    """Without the note, the next start would neither skip its install nor refuse a version that did not come up."""
    before = station.executable.read_bytes()
    cloud.releases.publish("3.0.9", next_version(station), key)
    for folder in ("hls", "streams/output"):  # where the courts record, which stays writable
        (station.user_data / folder).mkdir(parents=True)

    async def lock_the_settings(_request):
        station.user_data.chmod(0o555)

    cloud.releases.midway = lock_the_settings
    club.add_court()
    club.start(wrapper=["unshare", "--user"])  # so that even root is bound by it

    line = "[error] [Updater] Update 3.0.9 not installed: the install cannot be noted: "
    station.wait_for_log(re.escape(line))
    club.wait_for_footage(1)
    station.user_data.chmod(0o755)
    assert station.executable.read_bytes() == before
    assert "Update installed; relaunching" not in station.log()


def peak_memory_mb(process):
    status = open(f"/proc/{process.pid}/status").read()
    return int(re.search(r"VmHWM:\s+(\d+) kB", status)[1]) / 1024


@pytest.mark.parametrize("rising", ["renumber", "resign"])
def test_an_offer_that_rises_at_each_check_is_installed_at_most_once(station, cloud, club, key, rising):
    cloud.releases.publish("3.0.8", next_version(station), key, signed_as="3.0.9")  # the first check offers 3.0.9
    cloud.releases.rising = rising
    club.add_court()
    club.start()

    station.wait_for_log(r"\[Updater\] Update 3\.0\.10 waits for the next start: this one already follows an install")
    club.wait_for_footage(1)
    assert station.log().count("Update installed; relaunching") == 1
    assert len(cloud.requests("GET", PACKAGE)) == 1


@pytest.mark.parametrize(
    "make_package",
    [
        lambda executable: b"#!/bin/sh\nexit 3\n",
        lambda executable: executable[: len(executable) // 2],
        lambda executable: b"#!/bin/sh\nexec sleep 600\n",
    ],
    ids=["exits at once", "half of the executable", "never takes over"],
)
def test_a_build_that_does_not_take_over_is_rolled_back_and_reported(station, cloud, club, key, make_package):
    before = station.executable.read_bytes()
    cloud.releases.publish("3.0.9", make_package(before), key)
    club.add_court()
    started = time.monotonic()
    club.start(timeout=120)  # a copy that never takes over is given a minute

    rolled_back = r"\[error\] \[Updater\] Update 3\.0\.9 did not take over: .*; putting 3\.0\.8 back"
    station.wait_for_log(rolled_back, timeout=90)
    report = cloud.dashboard.wait_for_event("update_failed", timeout=60)
    assert (report["version"], report["currentVersion"]) == ("3.0.9", "3.0.8")
    club.wait_for_footage(1)
    assert time.monotonic() - started < 120
    assert station.executable.read_bytes() == before
    assert list(station.executable.parent.iterdir()) == [station.executable]

    station.wait_for_log(r"\[Updater\] Update 3\.0\.9 did not come up after its install; it is not installed again")
    assert len(cloud.requests("GET", PACKAGE)) == 1


def test_a_build_put_back_after_a_failed_update_does_not_report_its_return_as_one(station, cloud, club, key):
    # As the failed build leaves the settings when it ran long enough to store its version before it was ended.
    club.settings |= {"appVersion": "3.0.9", "pending-update": "3.0.9"}
    club.add_court()
    club.start()

    station.wait_for_log(r"\[Updater\] Update 3\.0\.9 did not come up")
    station.wait_for_log(r"\[Updater\] No update")
    cloud.dashboard.wait_for_event("update_failed")
    club.wait_for_footage(1)
    assert "Detected version change" not in station.log()
    assert not [event for event in cloud.dashboard.events if event["type"] == "update_installed"]


def test_a_large_package_is_checked_from_its_file(station, cloud, club, key):
    cloud.releases.publish("3.0.9", b"another package", key)
    club.add_court()
    refused = "[error] [Updater] Update download failed: the package does not match its signature"
    peaks = []
    for start, size in ((club.start, 2**20), (station.start, 300 * 2**20)):
        cloud.releases.package = bytes(size)
        start()
        station.wait_for_log(re.escape(refused), timeout=120)
        peaks.append(peak_memory_mb(station.process))
        club.wait_for_footage(1)
        assert not list((station.user_data / "updates").iterdir())
        assert station.stop() == 0

    small, large = peaks
    assert large - small < 30, peaks
    # A sanitizer's shadow memory alone is larger than this; an uninstrumented build starts in well under it.
    assert large < 100 or small > 70, peaks


@pytest.mark.long
@pytest.mark.parametrize("redirected", [False, True], ids=["finished while recording", "redirected and stopped"])
def test_a_slow_download_goes_on_while_the_courts_record_and_is_installed_at_the_next_start(
    station, cloud, club, key, tmp_path, redirected
):
    package = next_version(station)
    cloud.releases.publish("3.0.9", package, key)
    cloud.releases.drip = (1024, 1)
    mirror = Server(tmp_path / "mirror")
    mirror.add(Mirror(cloud.releases))
    with closing(mirror):
        if redirected:  # to another origin, which must still be asked for the rest only
            mirror.start()
            cloud.releases.mirror = mirror.url
        club.add_court()
        started = time.monotonic()
        club.start(timeout=330)  # so that a build that holds the courts for the download is measured too
        club.wait_for_footage(1)
        first_segment = time.monotonic() - started
        print(f"first segment {first_segment:.1f} s after the start")
        assert first_segment < 45
        put_off = r"\[Updater\] Update 3\.0\.9 not downloaded within 30 s; it goes on while the courts record"
        station.wait_for_log(put_off)
        sent = cloud.releases.sent
        wait_for(lambda: cloud.releases.sent > sent + 4096, "the download going on", timeout=30)

        if redirected:
            assert station.stop() == 0
            (part,) = (station.user_data / "updates").iterdir()
            kept = part.stat().st_size
            assert kept > sent
            cloud.releases.drip = None
            station.start()
            station.wait_for_log(rf"Resumed the download of 3\.0\.9 after {kept} bytes")
            assert mirror.requests("GET", PACKAGE)[-1].headers["Range"] == f"bytes={kept}-"
        else:
            cloud.releases.drip = None
            station.wait_for_log(r"Update 3\.0\.9 downloaded and verified; it is installed at the next start$")
            assert station.stop() == 0
            station.start()
        assert station.process.wait(timeout=120) == 0
        station.wait_for_log(r"Started pid \d+ \(3\.0\.9, relaunch as child")
        assert station.executable.read_bytes() == package
        assert cloud.releases.sent <= len(package) + 64 * 1024
