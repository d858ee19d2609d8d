"""The instance port: who gets a link, what a link survives, and the commands that end the service."""

import contextlib
import ctypes
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time

import pytest

from rig.link import COMMAND, HEADER, SNAPSHOT, connect, frame
from rig.processes import (
    children_of,
    command_line,
    connection_to,
    is_running,
    megabytes,
    open_files,
    peak_megabytes,
    processor_seconds,
)
from rig.slow_link import SlowLink
from rig.waiting import wait_for

NOBODY = 65534
PTRACE_SEIZE, PTRACE_INTERRUPT, WAIT_ALL = 0x4206, 0x4207, 0x40000000


def is_window(pid):
    return command_line(pid)[-1:] == ["--ui"]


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


def test_silent_connections_hold_no_window_up(station, open_link):
    station.start(headless=False)
    with contextlib.ExitStack() as silent:
        for _ in range(40):  # more than may wait at once: the oldest make room
            silent.enter_context(socket.create_connection(("127.0.0.1", station.instance_port)))
        started = time.monotonic()
        open_link()
        assert time.monotonic() - started < 1.5  # each silent one may take 2 s


def test_what_a_link_announces_or_sends_costs_what_a_command_can(station, open_link):
    station.start(headless=False)
    link = open_link()
    pid = station.process.pid
    memory, processor = megabytes(pid, "Pss_Anon"), processor_seconds(pid)
    announcers = [connect(station.instance_port) for _ in range(20)]
    for announcer in announcers:
        announcer.sendall(HEADER.pack(COMMAND, 2**24) + b"[" * 1000)

    for kind in (COMMAND, SNAPSHOT):
        link.send_bytes(frame(kind, b'{"SaveCameras":[' + b",".join([b"[]"] * 5_000_000) + b"]}"))
    link.send("SetPreviewMode", "full")
    link.wait_for(lambda state: state["preview_mode"] == "full", "the command after them")

    assert megabytes(pid, "Pss_Anon") - memory < 50  # 20 announced bodies took 320 MB; a parse of one 430 MB
    assert processor_seconds(pid) - processor < 0.5  # a parse took over a second
    for announcer in announcers:
        announcer.close()


def test_show_requests_at_once_start_one_window(station):
    station.env["QT_QPA_PLATFORM"] = "offscreen"
    station.start(headless=False)

    def windows():
        children = children_of(station.process.pid, station.executable.name)
        return [pid for pid in children if is_window(pid)]

    os.kill(wait_for(windows, "the first window")[0], signal.SIGKILL)
    wait_for(lambda: not windows(), "the window to be reaped")

    def show():
        assert is_closed_unanswered(connect(station.instance_port, b"show\n"))

    requests = [threading.Thread(target=show) for _ in range(5)]
    for request in requests:
        request.start()
    for request in requests:
        request.join()
    wait_for(windows, "a window")
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        assert len(windows()) == 1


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
        return next((pid for pid in windows() if is_window(pid)), None)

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


def test_another_user_gets_no_link_and_cannot_raise_the_window(station, open_link):
    station.start(headless=False)
    link = open_link()
    script = f"""
import os, socket, sys
if uid := int(sys.argv[1]):
    os.setuid(uid)
with socket.socket() as connection:
    connection.connect(("127.0.0.1", {station.instance_port}))
    connection.sendall(sys.argv[2].encode())
    try:
        print(len(connection.recv(1)))
    except ConnectionResetError:  # closed with the rest of "show\\n" unread
        print(0)
"""
    as_root = [] if os.geteuid() == 0 else ["sudo", "-n"]

    def bytes_received(uid, greeting="ui\n"):
        command = [*as_root, sys.executable, "-c", script, str(uid), greeting]
        return int(subprocess.check_output(command, timeout=30))

    assert bytes_received(NOBODY) == 0
    assert bytes_received(os.geteuid()) == 1

    assert bytes_received(NOBODY, "show\n") == 0  # the service has decided once it closes
    link.send("SetPreviewMode", "full")
    link.wait_for(lambda state: state["preview_mode"] == "full", "the command sent after the request")
    assert not any(state["show_requested"] for state in link.snapshots)
    assert bytes_received(os.geteuid(), "show\n") == 0
    link.wait_for(lambda state: state["show_requested"], "our own request")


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


def test_links_are_limited_and_a_refusal_is_logged_once(station, open_link):
    station.start(headless=False)
    pid = station.process.pid
    memory = megabytes(pid, "Pss_Anon")
    unfinished = HEADER.pack(COMMAND, 1 << 20) + b"[" * ((1 << 20) - 1)
    with contextlib.ExitStack() as held:
        links = [held.enter_context(connect(station.instance_port)) for _ in range(400)]
        for link in links:
            with contextlib.suppress(OSError):  # a refused link may already be closed
                link.sendall(unfinished)
        time.sleep(2)
        grown = megabytes(pid, "Pss_Anon") - memory
        refused = sum(is_closed_unanswered(link) for link in links[-10:])
        print(f"400 links holding 1 MiB each: {grown:.0f} MB more")
        assert grown < 120  # 32 of them may hold a frame's bytes; 400 took 390 MB
        assert refused == 10
    assert station.log().count("A link was refused: 32 are open already") == 1
    open_link().send("Quit")
    assert station.process.wait(timeout=60) == 0



def stop_thread(tid):
    """Stops one thread, as a hang would, and leaves the other threads of its process running."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]
    for request in PTRACE_SEIZE, PTRACE_INTERRUPT:
        if libc.ptrace(request, tid, None, None) != 0:
            raise OSError(ctypes.get_errno(), f"cannot stop thread {tid}")


@pytest.mark.parametrize("stuck", ["an idle link", "a stopped window", "a hung window thread"])
def test_a_second_copy_brings_a_window_back(station, open_link, stuck):
    station.env["QT_QPA_PLATFORM"] = "offscreen"
    station.start(headless=False)

    def windows():
        return own_windows(station)

    first = wait_for(windows, "the first window")[0]
    wait_for(lambda: connection_to(first, station.instance_port), "the window's link")
    if stuck == "an idle link":
        open_link()
        os.kill(first, signal.SIGKILL)
        wait_for(lambda: first not in windows(), "the window to end")
    elif stuck == "a stopped window":
        os.kill(first, signal.SIGSTOP)
    else:
        stop_thread(first)  # the window's own thread; the link's reads on

    started = time.monotonic()
    assert station.run()[0] == 0
    second = wait_for(lambda: [pid for pid in windows() if pid != first], "another window", timeout=10)[0]
    print(f"with {stuck}, a window came {time.monotonic() - started:.1f} s after the second start")
    wait_for(lambda: windows() == [second], "the stopped window to end")
    wait_for(lambda: connection_to(second, station.instance_port), "the new window's link")
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        assert windows() == [second]
    if stuck == "a hung window thread":
        os.waitpid(first, WAIT_ALL)  # as its tracer, so that its parent may reap it


def test_a_window_stopped_for_a_while_and_let_go_is_not_replaced(station):
    station.env["QT_QPA_PLATFORM"] = "offscreen"
    station.start(headless=False)
    window = linked_window_stays(station, within=30, stays=0)

    os.kill(window, signal.SIGSTOP)
    stopped = time.monotonic()
    assert station.run()[0] == 0  # asks it to show itself, while it cannot
    time.sleep(max(0.0, stopped + 4 - time.monotonic()))
    os.kill(window, signal.SIGCONT)

    deadline = time.monotonic() + 5  # well past the time that it had to answer
    while time.monotonic() < deadline:
        assert own_windows(station) == [window]
        time.sleep(0.1)
    assert "[Window] Ending window process" not in station.log()


def own_windows(station):
    children = children_of(station.process.pid, station.executable.name)
    return [pid for pid in children if is_window(pid) and is_running(pid)]


def linked_window_stays(station, within, stays):
    """Waits for a window of the service's that holds a link, and checks that it keeps it; returns the window."""
    started = time.monotonic()

    def linked_window():
        links = ((pid, connection_to(pid, station.instance_port)) for pid in own_windows(station))
        return next(((pid, link) for pid, link in links if link), None)

    window, link = wait_for(linked_window, "a linked window", timeout=within)
    print(f"a window linked after {time.monotonic() - started:.1f} s")
    deadline = time.monotonic() + stays
    while time.monotonic() < deadline:
        assert link in open_files(window), "the window lost its link"  # a window never links anew
        time.sleep(0.2)
    return window


def test_texts_too_long_for_their_use_are_refused_and_the_window_keeps_its_link(station, open_link):
    station.env["QT_QPA_PLATFORM"] = "offscreen"
    station.start(headless=False)
    link = open_link()
    text = "x" * (9 << 20)

    link.send("SetProtocol", text)
    link.send("SetPrivacy", text)
    linked_window_stays(station, within=10, stays=10)
    link.wait_for_toast(r"^The stream protocol is too long: at most \d+ characters\.$")
    link.wait_for_toast(r"^The YouTube privacy is too long: at most \d+ characters\.$")
    assert link.largest_snapshot < 1 << 20

    # As stored before their length was bounded: they come with every start.
    station.stop()
    station.write_settings({"stream-protocol": text, "youtube-privacy": text})
    station.start(headless=False)
    linked_window_stays(station, within=10, stays=10)
    state = open_link().wait_for(lambda state: state["partial"], "the stored texts, cut")
    assert set(state["partial"]) <= {"protocol", "privacy"}
    assert text.startswith(state["protocol"]) and text.startswith(state["privacy"])


def test_stray_links_give_way_to_the_services_own_window(station):
    station.env["QT_QPA_PLATFORM"] = "offscreen"
    station.start(headless=False)
    first = linked_window_stays(station, within=30, stays=0)
    os.kill(first, signal.SIGKILL)
    wait_for(lambda: not connection_to(first, station.instance_port), "the killed window's link to end")

    with contextlib.ExitStack() as held:
        strays = [held.enter_context(connect(station.instance_port)) for _ in range(32)]
        for stray in strays:  # each is served once its first snapshot comes, of which it reads no more
            stray.settimeout(10)
            assert stray.recv(1)
        assert is_closed_unanswered(connect(station.instance_port))  # all slots are taken

        assert station.run()[0] == 0
        linked_window_stays(station, within=10, stays=15)
        with contextlib.suppress(ConnectionResetError):  # the oldest gave way
            while strays[0].recv(1 << 16):
                pass


def trickle(port):
    """Begins a long frame, and sends a byte of it a second."""
    with connect(port) as connection:
        connection.sendall(HEADER.pack(COMMAND, 2**24))
        for _ in range(30):
            connection.sendall(b"[")
            time.sleep(1)


def save_over_a_slow_link(port):
    """Sends a save of 4.4 MB at 300 kB/s, which takes 15 s."""
    with contextlib.closing(SlowLink(("127.0.0.1", port), 300_000, towards_target=True)) as slow:
        with connect(slow.port) as link:
            link.settimeout(30)
            link.sendall(frame(COMMAND, json.dumps({"SaveClub": {"name": "x" * 4_400_000}}).encode()))
            while link.recv(1 << 20):  # snapshots, until the service closes the link
                pass


@pytest.mark.parametrize("send", [trickle, save_over_a_slow_link])
def test_a_frame_that_has_begun_ends_in_time_or_its_link_does_and_the_log_says_so(station, send):
    station.start(headless=False)
    started = time.monotonic()
    with contextlib.suppress(ConnectionError):  # the service has closed it
        send(station.instance_port)
    print(f"with {send.__name__}, the link was closed after {time.monotonic() - started:.0f} s")
    assert time.monotonic() - started < 30
    station.wait_for_log(r"\[Link\] A frame did not come whole within 10 s, so its link was closed$")


def test_a_long_command_costs_little_more_than_what_it_leaves_stored(station, open_link):
    station.start(headless=False)
    link = open_link()
    pid = station.process.pid

    def peak_of(count, outcome, login="admin"):
        cameras = [
            {"hostname": f"10.{n >> 16}.{n >> 8 & 255}.{n & 255}", "port": "554", "username": login, "password": login}
            for n in range(count)
        ]
        body = json.dumps({"SaveCameras": cameras}).encode()
        resident = peak_megabytes(pid, since_now=True)
        link.send_bytes(frame(COMMAND, body))
        assert link.next_toast()["text"] == outcome
        grown, size = peak_megabytes(pid) - resident, len(body) / 2**20
        print(f"a command of {count} cameras, {size:.2f} MiB, raised the peak by {grown:.1f} MiB")
        # What stays, the stored list and the window's, the command itself, with every copy made of it on the way,
        # and the state encoded for the window.
        assert grown < 3 * size + 8

    peak_of(1000, "Successfully saved camera configurations!")  # at the bound
    peak_of(1000, "Successfully saved camera configurations!", login="é" * 1024)  # and each login at its limit
    peak_of(40_000, "The station keeps at most 1000 cameras.")  # read no further than the bound
    assert len(link.state["cameras"]) == 1000
