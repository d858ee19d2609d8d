from pathlib import Path

from rig.cloud.releases import SigningKey
from rig.waiting import wait_for

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mav-Lix Ririzid"


def names_in(folder):
    return {entry.name for entry in folder.iterdir()}


def test_installs_replaces_a_running_copy_and_removes_only_its_own_files(pc, station):
    clubs_own = {"station.json", "ffmpeg.exe"}
    for name in clubs_own:
        (pc.program_dir / name).write_text("the club's")
    assert (pc.program_dir / "licenses" / "qt.txt").exists()
    assert (pc.program_dir / "assets" / "icon.png").exists()
    assert pc.registry_text(UNINSTALL_KEY, "InstallLocation") == pc.path(pc.program_dir)

    station.write_settings({"written": "on Linux"})
    station.start()
    running_copy = pc.program.stat().st_ino
    assert pc.install() == 0
    assert pc.install() == 0
    assert pc.program.stat().st_ino != running_copy
    assert station.stop() == 0

    station.start()
    assert station.stop() == 0

    assert pc.run(pc.program_dir / "uninstall.exe", "/S") == 0
    wait_for(lambda: names_in(pc.program_dir) == clubs_own, "the uninstaller to finish", 60)
    assert {(pc.program_dir / name).read_text() for name in clubs_own} == {"the club's"}
    assert station.settings()["written"] == "on Linux"
    assert pc.run("reg", "query", UNINSTALL_KEY) == 1


def test_an_update_runs_the_installer_and_starts_what_it_installed(pc, station, cloud, tmp_path):
    released = pc.program.read_bytes()
    pc.program.write_bytes(released.replace(b"3.0.8\0", b"3.0.7\0"))
    key = SigningKey(tmp_path / "key")
    station.config |= cloud.releases.feed_config(key)
    cloud.releases.publish("3.0.8", pc.installer.read_bytes(), key)
    station.write_settings({"appVersion": "3.0.7"})  # a station that has run before
    station.start()

    assert station.process.wait(timeout=120) == 0
    station.wait_for_log("Detected version change from 3.0.7 to 3.0.8", timeout=60)
    assert pc.program.read_bytes() == released
    assert not list(pc.program_dir.glob("update-*"))
    assert len(cloud.requests("GET", "/updates/desktop/windows-x86_64.json")) == 2


def test_an_installer_that_never_finishes_is_ended_and_the_station_records_on(pc, station, cloud, tmp_path):
    pc.program.write_bytes(pc.program.read_bytes().replace(b"3.0.8\0", b"3.0.7\0"))
    key = SigningKey(tmp_path / "key")
    station.config |= cloud.releases.feed_config(key)
    # Its window waits for an answer, and nobody is at the club to give one.
    never_finishes = Path(pc.env["WINEPREFIX"]) / "drive_c" / "windows" / "system32" / "notepad.exe"
    cloud.releases.publish("3.0.8", never_finishes.read_bytes(), key)
    station.start()

    station.wait_for_log(r"\[Updater\] Update install failed: the installer did not finish within 120 s", timeout=180)
    station.wait_for_log(r"\[LAN\] listening on", timeout=60)
    assert not list(pc.program_dir.glob("update-*"))
    assert station.stop() == 0
