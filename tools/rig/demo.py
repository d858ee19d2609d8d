"""The real station in a stand-in club of two courts, from a button press to the uploaded clip."""

import os
import select
import shutil
import signal
import sys
import tempfile
import time
from contextlib import ExitStack, closing
from pathlib import Path

from rig.buttons import KEY_HEADER
from rig.cloud import Cloud
from rig.club import FULL_BUFFER_SECONDS, Club
from rig.station import Station
from rig.waiting import wait_for

COURTS = 2
DESKTOP_VARIABLES = ["DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"]


class StationEnded(Exception):
    pass


def say(text=""):
    print(text, flush=True)


def share_desktop(station):
    """Lets the station reach this user's display, and tells whether there is one."""
    station.env["XAUTHORITY"] = str(Path.home() / ".Xauthority")
    station.env |= {name: os.environ[name] for name in DESKTOP_VARIABLES if os.environ.get(name)}
    return "DISPLAY" in station.env or "WAYLAND_DISPLAY" in station.env


def check_running(station):
    """A restart from the window hands over to a new process, so only the log tells that it was told to quit."""
    if station.log().rstrip().endswith("] Stopped") or station.process.poll() not in (None, 0):
        raise StationEnded


def watch(station, condition, what, timeout):
    return wait_for(lambda: check_running(station) or condition(), what, timeout, interval=0.2)


def fill_buffer(club):
    say(f"It records each court into a rolling buffer. A replay needs {FULL_BUFFER_SECONDS} s of that:")
    for seconds in (5, 15, 25, 35, FULL_BUFFER_SECONDS):
        watch(club.station, lambda: club.buffered_seconds() >= seconds, f"{seconds} s of footage", timeout=90)
        say(f"  {seconds} s recorded")


def press(club, button):
    club.buttons.press(button)
    say(f"Button {button} pressed. The station waits for the footage, cuts it, adds logo and sponsor, and uploads.")


def announce(upload):
    say(f"The backend has received the clip of {upload.fields['courtName']}:\n  {upload.path}")


def explain_next_press(club):
    say("\nTo press again, type a court's number and Enter, or run:")
    say(f"  curl -H '{KEY_HEADER}: {club.buttons.key}' http://127.0.0.1:{club.buttons.port}/court/2")
    say("Ctrl-C ends everything.")


def take_presses(club):
    announced = 1
    while True:
        check_running(club.station)
        if select.select([sys.stdin], [], [], 0.2)[0]:
            if not (line := sys.stdin.readline()):
                return
            button = line.strip() or "1"
            if button in (str(camera.number) for camera in club.cameras):
                press(club, button)
            else:
                say(f"The courts are numbered from 1 to {COURTS}.")
        for upload in club.cloud.videos.uploads[announced:]:
            announce(upload)
            announced += 1


def run(executable, folder, cleanup):
    cloud = cleanup.enter_context(closing(Cloud(folder / "cloud")))
    cleanup.callback(shutil.rmtree, folder / "station" / "data" / "hls", ignore_errors=True)
    station = cleanup.enter_context(closing(Station(executable, folder / "station")))
    club = cleanup.enter_context(closing(Club(station, cloud)))
    for _ in range(COURTS):
        club.add_court(size=(1280, 720))

    say(f"Starting a stand-in club in {folder}: {COURTS} cameras, their buttons and a backend.")
    windowed = share_desktop(station)
    cloud.start()
    club.start(headless=not windowed)
    say(f"The station is running {'with its window' if windowed else 'headless, as there is no display'}.")
    say(f"Its log is {station.log_path}")

    fill_buffer(club)
    pressed = time.time()
    press(club, 1)
    upload = watch(station, lambda: cloud.videos.uploads, "the clip", timeout=240)[0]
    say(f"That took {upload.arrived - pressed:.0f} s.")
    announce(upload)

    if sys.stdin.isatty() and sys.stdout.isatty():
        explain_next_press(club)
        take_presses(club)
    else:
        say("Run it in a terminal to keep the club open and press again.")


def main(executable):
    stop_signals = signal.SIGINT, signal.SIGTERM, signal.SIGHUP
    for each in stop_signals:
        signal.signal(each, signal.default_int_handler)
    with ExitStack() as cleanup:
        try:
            run(executable, Path(tempfile.mkdtemp(prefix="mavlix-demo-")), cleanup)
        except KeyboardInterrupt:
            say("\nStopping.")
        except StationEnded:
            sys.exit("The station has ended; its log says why.")
        except TimeoutError as error:
            sys.exit(f"The demo {error}; the station's log may say why.")
        finally:
            for each in stop_signals:  # a second Ctrl-C must not leave half the club running
                signal.signal(each, signal.SIG_IGN)


if __name__ == "__main__":
    main(*sys.argv[1:])
