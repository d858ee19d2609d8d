"""The instance port: who gets a link, what a link survives, and the commands that end the service."""

import contextlib
import os
import signal
import subprocess
import sys
from pathlib import Path

import pytest

from rig.link import COMMAND, HEADER, SNAPSHOT, connect, frame
from rig.processes import children_of
from rig.waiting import wait_for

NOBODY = 65534


def command_line(pid):
    with contextlib.suppress(OSError):
        return Path(f"/proc/{pid}/cmdline").read_bytes()
    return b""


def is_closed_unanswered(connection):
    with connection:
        connection.settimeout(30)
        try:
            return connection.recv(1) == b""
        except ConnectionResetError:
            return True


@pytest.mark.main
def test_bad_frames_are_skipped_or_end_only_their_own_link(station, open_link):
    station.start(headless=False)
    patient, greedy = open_link(), open_link()

    greedy.send_bytes(HEADER.pack(COMMAND, 2**24 + 1))
    wait_for(lambda: greedy.ended, "the end of the link that announced too much")

    many_keys = b"{%s}" % b",".join(b'"%d":0' % key for key in range(200_000))
    for body in [b"", b"\xff", b'"Dance"', b'"Restart" x', b"[" * 1_000_000, many_keys, b"?" * 2**24]:
        patient.send_bytes(frame(COMMAND, body))
    patient.send_bytes(frame(SNAPSHOT, b'"Restart"') + frame(200, b'"Restart"'))
    patient.send("Quit")

    assert station.process.wait(timeout=60) == 0
    assert "Shutting down (Quit): stopping streams" in station.log()
    patient.wait_for(lambda state: state["service_stopped"], "the farewell")


def test_a_second_copy_raises_the_linked_window_once(station, open_link):
    station.start(headless=False)
    link = open_link()

    assert station.run()[0] == 0

    wait_for(lambda: any(state["show_requested"] for state in link.snapshots), "the request")
    link.wait_for(lambda state: not state["show_requested"], "the request to be withdrawn")


def test_the_service_outlives_its_window_and_a_second_copy_opens_another(station):
    station.env["QT_QPA_PLATFORM"] = "offscreen"
    station.start(headless=False)

    def windows():
        return children_of(station.process.pid, station.executable.name)

    # A child bears its parent's name until it runs its own program, so ffmpeg must not be mistaken for one.
    def window():
        return next((pid for pid in windows() if command_line(pid).endswith(b"--ui\0")), None)

    first = wait_for(window, "the window")
    os.kill(first, signal.SIGKILL)
    wait_for(lambda: first not in windows(), "the window to be reaped")

    wait_for(lambda: station.run()[0] == 0 and window(), "another window", interval=1)


def test_no_link_without_the_greeting_or_from_a_headless_service(station):
    station.start(headless=False)
    for greeting in [b"ui?", b"u"]:
        assert is_closed_unanswered(connect(station.instance_port, greeting))
    station.stop()

    station.start()
    assert is_closed_unanswered(connect(station.instance_port))


def test_another_user_gets_no_link(station):
    station.start(headless=False)
    script = f"""
import os, socket, sys
if uid := int(sys.argv[1]):
    os.setuid(uid)
with socket.socket() as connection:
    connection.connect(("127.0.0.1", {station.instance_port}))
    connection.sendall(b"ui\\n")
    print(len(connection.recv(1)))
"""
    as_root = [] if os.geteuid() == 0 else ["sudo", "-n"]

    def bytes_received(uid):
        return int(subprocess.check_output([*as_root, sys.executable, "-c", script, str(uid)], timeout=30))

    assert bytes_received(NOBODY) == 0
    assert bytes_received(os.geteuid()) == 1


def test_restart_hands_over_to_a_new_copy(station, open_link):
    station.start(headless=False)

    open_link().send("Restart")

    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(
        r"(?s)Shutting down \(manual restart\): stopping streams$.*Relaunching \(Manual\)$"
        r".*\[Restart\] Starting new copy: \S*mavlix$.*\[Restart\] New copy started \(\d+\.\d s\)$.*Stopped$"
        r".*\[Launch\] Got the lock after .*App starting"
    )
    assert ", relaunch as child)" in station.log()
    open_link().send("Quit")
    station.wait_for_log(r"Stopped$", count=2)
