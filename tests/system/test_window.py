"""The operator's window, worked with a real mouse and keyboard."""

import io
import subprocess
import time
from contextlib import closing

import pytest
from PIL import Image

from rig import window_map as at
from rig.link import PREVIEW, SNAPSHOT, frame
from rig.processes import children_of, thread_names
from rig.club import CLUB_ID
from rig.scripted_service import NO_CLUB, ScriptedService, tile
from rig.waiting import until_it_works, wait_for

EMAIL, PASSWORD = "owner@club.example", "correct horse"
SCOREBOARD_URL = "https://score.example/control?sessionId=3f1c9a7e-52b4-4e0b-9d11-7a60c2f4e8aa&otpCode=482913&otp=482913"
ORANGE = 255, 128, 0


def picture(colour):
    Image.new("RGB", (640, 360), colour).save(data := io.BytesIO(), "PNG")
    return data.getvalue()


@pytest.fixture
def service(station, desktop):
    """Plays the service of a signed-in club, for a window that draws in software."""
    station.env["QT_XCB_GL_INTEGRATION"] = "none"
    with closing(ScriptedService(station.instance_port)) as service:
        service.state |= {"signed_in": True, "club_entry": NO_CLUB | {"id": "club"}}
        yield service


def start_window(station, service):
    process = station.spawn("--ui")
    service.accept()
    service.show()
    return process


def open_window(station, service, desktop):
    process = start_window(station, service)
    window = desktop.window()
    at.wait_for_tab(window, "Streams")
    return process, window


@pytest.mark.main
def test_a_new_user_gets_from_the_sign_in_to_an_uploaded_clip(station, cloud, desktop, add_camera, open_link):
    camera = add_camera().list_entry()
    cloud.add_account(EMAIL, PASSWORD)
    station.start(headless=False)
    link, window = open_link(), desktop.window()

    desktop.type(f"{EMAIL}\t{PASSWORD}\n")
    window.wait_for_colour(at.LIME, at.tab_area("Streams"), "the Club tab, which comes first without a club")
    window.click(at.CLUB_NAME)
    desktop.type("Riverside\triverside")
    window.wait_for_colour(at.LIME, at.SAVE_CLUB_UNDER_SUGGESTION, "a suggestion")
    desktop.press("Tab", "Return")
    window.wait_for_colour(at.LIME, at.SAVE_CLUB_UNDER_COORDINATES, "the picked address")
    desktop.press("Tab", "Tab", "Return")
    link.wait_for_toast("Successfully saved club details")
    at.wait_for_tab(window, "Club")

    at.open_tab(window, "Courts")
    window.click_until_changed(at.ADD_ROW, at.PAGE_TOP)
    window.click(at.FIRST_ROW)
    desktop.type("Centre Court & Cafe", ms_per_key=400)  # across several ticks
    desktop.type("\t7\t\n")
    [[_, name]] = link.wait_for(lambda state: state["courts"], "the court")["courts"]
    assert name == "Centre Court & Cafe"

    at.open_tab(window, "Cameras")
    window.click_until_changed(at.ADD_ROW, at.PAGE_TOP)
    window.click(at.FIRST_CAMERA)
    desktop.type("{hostname}\t{port}\t{username}\t{password}\t\n".format(**camera))
    link.wait_for_toast("Successfully saved camera")
    window.wait_for_colour(at.GREEN, at.TOASTS, "the window to have heard of it")

    at.open_tab(window, "Stream Maps")
    window.click_until_changed(at.ADD_ROW, at.PAGE_TOP)
    # Each pick waits for its menu to close: a key or a click that comes meanwhile is the menu's.
    for pick, menu in (at.FIRST_ROW, at.FIRST_MENU), (at.FIRST_ROW_SECOND_PICK, at.SECOND_MENU):
        closed = window.screenshot(menu)
        until_it_works(lambda: window.click(pick), lambda: window.screenshot(menu) != closed, "the menu")
        desktop.press("Down", "Return")
        wait_for(lambda: window.screenshot(menu) == closed, "the menu to close")
    desktop.press("Tab", "Tab", "Return")
    link.wait_for_toast("Successfully saved mappings")

    at.open_tab(window, "Streams")
    window.wait_for_colour(at.LIME, at.FIRST_TILE_BUTTONS, "a recording court with a preview", timeout=60)
    for _ in range(2):
        window.wait_for_change(window.screenshot(at.FIRST_PREVIEW), at.FIRST_PREVIEW, "the preview to move")
    window.click(at.SAVE_CLIP)
    assert cloud.videos.wait_for_upload().fields["courtName"] == name

    station.wait_for_log(r"\[Window\] drawing with OpenGL on ")
    window.click(at.QUIT)
    assert station.process.wait(timeout=60) == 0


def test_a_live_court_offers_its_links_and_a_code_that_scans(station, service, desktop, tmp_path):
    opened = tmp_path / "opened.txt"
    # It stays, as xdg-open does for as long as the browser runs.
    (opener := tmp_path / "xdg-open").write_text(f'#!/bin/sh\necho "$#:$1" >> "{opened}"\nexec sleep 20\n')
    opener.chmod(0o755)
    station.env["PATH"] = f"{tmp_path}:{station.env['PATH']}"
    scoreboard = {"otp": "482913", "sport": "", "url": SCOREBOARD_URL}
    service.state["tiles"] = tile(9001, "Centre", live=True, watch_url="file:///etc/passwd", scoreboard=scoreboard)
    process, window = open_window(station, service, desktop)
    assert "software" in service.take("WindowInfo")["adapter"]

    service.send_bytes(frame(SNAPSHOT, b"{") + frame(PREVIEW, b"\x29\x23") + frame(9, b"from the future"))
    service.show_preview(9001, picture(ORANGE))
    window.wait_for_colour(ORANGE, at.FIRST_PREVIEW, "the preview")
    window.click(at.WATCH_LINK)

    window.click(at.QR)
    window.wait_for_colour(at.WHITE, at.DIALOG, "the code")
    window.screenshot().save(tmp_path / "dialog.png")
    scan = subprocess.run(["zbarimg", "--quiet", "--raw", tmp_path / "dialog.png"], capture_output=True, text=True)
    assert scan.stdout.strip() == SCOREBOARD_URL

    # The keyboard stays in the dialog: Copy Link, Open Link, and round to Close.
    desktop.press("Tab", "Tab", "Return", "Tab", "Return", "Tab", "Return")
    assert wait_for(lambda: opened.exists() and opened.read_text(), "the browser") == f"1:{SCOREBOARD_URL}\n"
    assert "link-reaper" not in thread_names(process.pid) and children_of(process.pid, "sleep") == [], "nothing waits for the browser"

    service.show(tiles=tile(9001, "Centre"))
    wait_for(lambda: at.VIOLET not in window.screenshot(at.FIRST_TILE).getdata(), "the live stream to end")
    window.click_until_changed(at.GO_LIVE, at.BESIDE_FIRST_TILE)
    desktop.press("Tab", "Down", "Tab", "space", "Tab", "End", "Tab", "ctrl+v", "Tab", "Tab", "Tab", "Return")
    choices = {"duration_min": 120, "scoreboard": True, "sport_type": "soccer"}
    assert service.take("GoLive") == {"port": 9001, "tournament": SCOREBOARD_URL, "description": ""} | choices


def test_selection_menu_and_file_dialog_outlive_the_ticks(station, service, desktop, tmp_path):
    frame_file, logo = tmp_path / "frame.ppm", tmp_path / "logo.png"
    logo.write_bytes(picture(ORANGE))
    station.env["MAVLIX_UI_SNAPSHOT"] = str(frame_file)
    sponsor = {"id": "s", "name": "Old Cafe", "court_id": "a"}
    service.state |= {"sponsors": [sponsor], "courts": [("a", "One"), ("b", "Two")]}
    process, window = open_window(station, service, desktop)

    def let_ticks_pass():
        for version in "12":
            service.show(version=version)
            written = wait_for(frame_file.exists, "a frame") and frame_file.stat().st_mtime_ns
            wait_for(lambda: frame_file.stat().st_mtime_ns != written, "a tick")

    at.open_tab(window, "Sponsors")
    window.click(at.CHOOSE_FIRST_LOGO)
    desktop.window("^Open$")
    let_ticks_pass()
    desktop.type(f"{logo}\n")
    window.wait_for_colour(ORANGE, at.PAGE_TOP, "the thumbnail")

    desktop.window().click(at.FIRST_SPONSOR)
    desktop.press("Home", "shift+Right", "shift+Right", "shift+Right")
    let_ticks_pass()
    desktop.type("New\t ")
    desktop.press("Down")
    let_ticks_pass()
    desktop.press("Return", "Tab", "Return")
    assert service.take("SaveSponsor") == sponsor | {"name": "New Cafe", "court_id": "b", "image_path": str(logo)}
    assert Image.open(frame_file).size == window.size == (1280, 820)

    service.close()
    assert process.wait(timeout=30) == 0


def test_the_window_process_ends_by_itself_without_a_service_or_after_its_delay(station, service):
    station.env["MAVLIX_UI_CLOSE_AFTER_MS"] = "+300"
    assert start_window(station, service).wait(timeout=30) == 0
    assert [*map(list, service.commands)] == [["WindowInfo"]]

    service.close()
    code, said = station.run("--ui")
    assert (code, said) == (1, "Mav-Lix Ririzid is not running (Connection refused).\n")



def test_quick_commands_from_the_window_arrive_and_quit_always_does(station, club, desktop):
    station.env["QT_XCB_GL_INTEGRATION"] = "none"
    club.start(headless=False)
    window = desktop.window()
    at.wait_for_tab(window, "Streams")

    window.click_in_turn(at.REFRESH_STREAMS, 2000)
    window.click(at.QUIT)

    assert station.process.wait(timeout=120) == 0
    assert "Shutting down (Quit)" in station.log()
    # The window would say so in a toast if it had to drop one: the station takes them as fast as they come.
    assert station.log().count("[Streams] refreshing every stream") == 2000


def test_what_the_window_shows_is_saved_back_whole(station, club, desktop, open_link):
    courts = [{"_id": f"court-{n}", "name": f"Court {n}", "button": n, "clubId": CLUB_ID} for n in range(1, 201)]
    club.settings["courts-list"] = courts
    club.settings["user"]["courts"] = len(courts)
    station.env["QT_XCB_GL_INTEGRATION"] = "none"
    club.start(headless=False)
    link, window = open_link(), desktop.window()

    long_field = "é" * 300 + "\x01\"\\" * 100  # 600 characters, of which JSON writes most escaped
    cameras = [
        # Addresses of this machine where nothing listens: each camera fails at once, and no name is looked up.
        {"hostname": f"127.0.2.{n}", "port": "554", "username": long_field if n < 150 else "admin", "password": "p"}
        for n in range(len(courts))
    ]
    mappings = [[court["_id"], camera["hostname"]] for court, camera in zip(courts, cameras)]
    expected = sorted(tuple(camera.values()) for camera in cameras), sorted(map(tuple, mappings))

    def as_shown(state):
        return sorted(tuple(camera.values()) for camera in state["cameras"]), sorted(map(tuple, state["mappings"]))

    def stamps():
        stored = station.settings()
        return stored.get("camera-list-lastModified"), stored.get("camera-mappings-lastModified")

    # Typing in 200 cameras would take an hour: the link stands in for the first save.
    link.send("SaveCameras", cameras)
    link.send("SaveMappings", mappings)
    assert as_shown(link.wait_for(lambda state: len(state["mappings"]) == len(mappings), "the mappings")) == expected
    first = stamps()

    # Toasts cover the save buttons, so the keyboard goes there from the last row.
    at.open_tab_with_rows(window, "Cameras")
    window.scroll_down(at.PAGE_SCROLL_BAR, 400)
    window.click(at.LAST_CAMERA_PORT)
    desktop.press("Tab", "Tab", "Tab", "Return")
    wait_for(lambda: stamps()[0] != first[0], "the cameras saved from the window")
    at.open_tab_with_rows(window, "Stream Maps")
    window.scroll_down(at.PAGE_SCROLL_BAR, 400)
    window.click(at.LAST_MAPPING_CAMERA)
    desktop.press("Escape", "Tab", "Tab", "Return")
    wait_for(lambda: stamps()[1] != first[1], "the mappings saved from the window")

    window.click(at.QUIT)
    assert station.process.wait(timeout=60) == 0
    station.start(headless=False)
    again = open_link().wait_for(lambda state: len(state["cameras"]) == len(cameras), "the stored cameras")
    assert as_shown(again) == expected
    stored = station.settings()
    assert sorted(camera["username"] for camera in stored["camera-list"]).count(long_field) == 150


@pytest.mark.parametrize("stored", [1000, 10_000])
def test_the_cameras_tab_opens_quickly_at_the_bound(station, club, desktop, open_link, stored):
    # A store older than the bounds may hold more than a command can save: the window is shown the first 1,000.
    club.settings["camera-list"] = [
        {"hostname": f"127.0.{n >> 8}.{n & 255}", "port": "554", "username": "admin", "password": f"p{n}"}
        for n in range(stored)
    ]
    station.env["QT_XCB_GL_INTEGRATION"] = "none"
    club.start(headless=False)
    shown = open_link().wait_for(lambda state: state["cameras"], "the stored cameras")["cameras"]
    window = desktop.window()
    at.wait_for_tab(window, "Streams")

    started = time.monotonic()
    at.open_tab(window, "Cameras")
    took = time.monotonic() - started
    print(f"with {stored} cameras stored and {len(shown)} shown, the Cameras tab opened in {took:.2f} s")
    assert len(shown) == min(stored, 1000)
    assert took < 2
