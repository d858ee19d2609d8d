from rig.waiting import wait_for

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mav-Lix Ririzid"


def names_in(folder):
    return {entry.name for entry in folder.iterdir()}


def test_installs_replaces_a_running_copy_and_removes_only_its_own_files(pc, station):
    clubs_own = {"station.json", "ffmpeg.exe"}
    for name in clubs_own:
        (pc.program_dir / name).write_text("the club's")
    assert (pc.program_dir / "licenses" / "qt.txt").exists()
    assert pc.run("reg", "query", UNINSTALL_KEY) == 0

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
