"""The service on the user's desktop: its tray icon, its entry among the programs started at log-on, and life without."""

import re
import shutil
from pathlib import Path

from rig.desktop import TRAY_ICON
from rig.waiting import until_it_works, wait_for

RIGHT_BUTTON = 3
TRAY_GAVE_UP = r"\[Tray\] unavailable: "


def click_tray_icon(desktop, button=1):
    x, y = TRAY_ICON
    icon = x - 8, y - 8, x + 8, y + 8
    wait_for(lambda: any(green - blue > 100 for _, green, blue in desktop.screenshot(icon).getdata()), "the tray icon")
    desktop.click(x, y, button)


def choose_in_tray(desktop, item):
    below_icon = 20, 40, 60, 80
    before = desktop.screenshot(below_icon)
    until_it_works(lambda: click_tray_icon(desktop, RIGHT_BUTTON),
                   lambda: desktop.screenshot(below_icon) != before, "the tray's menu")
    desktop.press(*["Down"] * (1 + ["Show App", "Restart", "Quit"].index(item)), "Return")


def test_the_tray_brings_the_window_back_restarts_and_quits(station, desktop):
    desktop.add_tray()
    station.env["QT_XCB_GL_INTEGRATION"] = "none"
    station.start(headless=False)

    desktop.xdotool("windowminimize", "--sync", (first := desktop.window()).id)
    click_tray_icon(desktop)
    assert desktop.window().id == first.id

    window_process = desktop.xdotool("getwindowpid", first.id)
    until_it_works(lambda: desktop.press("alt+F4"), lambda: not Path("/proc", window_process).exists(),
                   "the window to end")
    choose_in_tray(desktop, "Show App")
    desktop.window()

    choose_in_tray(desktop, "Restart")
    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(r"App starting\.\.\.", count=2)
    choose_in_tray(desktop, "Quit")
    station.wait_for_log(r"\] Stopped$")
    wait_for(lambda: not desktop.shown_windows(), "the window to follow the service")
    assert not re.search(TRAY_GAVE_UP, station.log())  # the line that the next test waits for


def test_the_service_outlives_its_display_and_starts_without_one(station, desktop):
    station.start(headless=False)
    station.wait_for_log(TRAY_GAVE_UP + "the desktop has no notification area")
    assert station.stop() == 0

    desktop.add_tray()
    station.start(headless=False)
    desktop.window()
    click_tray_icon(desktop)
    desktop.unplug()
    del station.env["DISPLAY"]  # its number may go to another test's desktop
    station.wait_for_log(TRAY_GAVE_UP + "The X11 connection broke")
    assert station.stop() == 0

    station.start(headless=False)
    station.wait_for_log(TRAY_GAVE_UP)
    wait_for(lambda: station.output().count("\nUI error: ") >= 2, "the window to give up")
    assert station.stop() == 0


def test_an_installed_copy_starts_at_log_on_unless_headless_or_told_not_to(station, tmp_path):
    entry = station.folder / ".config" / "autostart" / "mav-lix-ririzid.desktop"
    (folder := tmp_path / "100% $ure").mkdir()
    station.executable = shutil.copy(station.executable, folder)

    station.start(headless=False)
    station.wait_for_log(r"\[Autostart\] disabled by MAVLIX_NO_AUTOSTART")
    station.stop()
    del station.env["MAVLIX_NO_AUTOSTART"]
    station.start(headless=True)
    station.stop()
    assert not entry.exists()

    station.start(headless=False)
    station.wait_for_log(r"\[Autostart\] registered ")
    assert rf'Exec="{tmp_path}/100%% \\$ure/mavlix"' in entry.read_text().splitlines()
