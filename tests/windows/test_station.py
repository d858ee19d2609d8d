"""The installed station at work."""

from contextlib import closing

from rig import window_map as at
from rig.buttons import ButtonController
from rig.clip_queue import job_statuses, seed_clip
from rig.cloud import Cloud
from rig.club import Club
from rig.link import connect, read_frames
from rig.waiting import wait_for

AUTOSTART_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
CLIP = "Pista-ñ-1-2025-03-14T09-26-53.mp4"


def test_from_log_on_through_a_restart_to_quit(pc, station, cloud, desktop):
    del station.env["MAVLIX_NO_AUTOSTART"]
    clip_folder = station.user_data / "streams" / "output" / f"buffer-{station.first_port}"
    clip = seed_clip(station, CLIP, file=pc.path(clip_folder / CLIP))
    Club(station, cloud).start(headless=False, by_the_shell=True)
    buttons = ButtonController(station)

    assert pc.registry_text(AUTOSTART_KEY, "Mav-Lix Ririzid") == f'"{pc.path(pc.program)}"'
    assert buttons.press(7) == (200, "Button 7 has been pressed.")
    upload = cloud.videos.wait_for_upload()
    assert (upload.filename, upload.path.read_bytes() == clip.read_bytes()) == (CLIP, True)
    wait_for(lambda: job_statuses(station) == ["done"], "the job to be settled")
    assert cloud.dashboard.wait_for_login()["platform"] == "win32"

    # The tabs appear only once the service has told the window of the club.
    first_window = desktop.window()
    at.wait_for_tab(first_window, "Streams")
    with connect(station.instance_port) as stranger:  # no Windows user owns this socket
        stranger.settimeout(30)
        assert next(read_frames(stranger), None) is None

    assert cloud.dashboard.restart("r1") == "accepted"
    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(r"\[LAN\] listening on", count=2, timeout=60)
    assert buttons.press(0).status == 200
    wait_for(lambda: first_window.id not in desktop.shown_windows(), "the old window to close")

    window = desktop.window()
    at.wait_for_tab(window, "Streams")
    window.click(at.QUIT)
    station.wait_for_log(r"\] Stopped$", count=2)
    wait_for(lambda: not desktop.shown_windows(), "the window to close")
    assert len(cloud.videos.uploads) == 1


def test_wss_refuses_an_authority_that_is_not_in_the_built_in_list(station, tmp_path):
    with closing(Cloud(tmp_path / "cloud", tls=True)) as cloud:
        cloud.start()
        Club(station, cloud).start()

        station.wait_for_log("NotificationClient connect_error: invalid peer certificate: self-signed certificate")
        assert cloud.dashboard.logins == []
