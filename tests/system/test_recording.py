"""Every mapped court is recorded, and stays so."""

import contextlib
import os
import re
import signal
import socket
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from itertools import pairwise

import pytest

from rig.camera import capture_times
from rig.footage import Filmed, legible_times, longest_gap, recorder, segments, wait_for_footage_after
from rig.link import GREETING
from rig.ports import FANOUT_OFFSET
from rig.processes import children_of, command_line, is_running
from rig.waiting import wait_for


def wait_for_tile(link, port, status):
    return link.wait_for(lambda state: state["tiles"].get(str(port), {}).get("status") == status, f"a {status} tile", 90)


def live_port(station):
    """The hub's second listener, whose port the system chose."""
    listeners = subprocess.check_output(["ss", "-Hltnp"], text=True)
    ports = {int(port) for port in re.findall(rf":(\d+) .*pid={station.process.pid},", listeners)}
    (port,) = ports - {station.instance_port, station.lan_port, station.first_port + FANOUT_OFFSET}
    return port


@pytest.mark.main
def test_two_courts_record_and_one_recovers_from_losing_its_camera(station, add_camera, open_link):
    steady, flaky = add_camera(), add_camera(audio=False)
    station.write_settings({"camera-mappings": [steady.mapping(), {"courtName": "No camera"}, flaky.mapping()]})
    steady_port, empty_port, flaky_port = range(station.first_port, station.first_port + 3)
    started = time.time()
    station.start(headless=False)
    link = open_link()

    station.wait_for_log(rf"\[Streams\] mapping for port {empty_port} has no camera address; skipped")
    for port in (steady_port, flaky_port):
        wait_for_tile(link, port, "Live")
        wait_for_footage_after(started, station, port)
    wait_for(lambda: set(link.previews) == {steady_port, flaky_port}, "a preview of each court")

    flaky.kill()
    wait_for_tile(link, flaky_port, "Reconnecting")
    station.wait_for_log("triggering stream recovery")
    flaky.start()
    returned = time.time()
    wait_for_tile(link, flaky_port, "Live")
    wait_for_footage_after(returned, station, flaky_port)
    assert len(children_of(station.process.pid, "ffmpeg")) == 6

    assert station.stop() == 0
    station.wait_for_log(r"\[Stop\] Streams stopped")
    times = legible_times(segments(station, steady_port)[-6:])
    assert times[-1] > returned
    assert longest_gap(times) < 2


def test_a_camera_entered_with_blanks_around_its_address_port_and_user_records(station, add_camera):
    camera = add_camera()
    padded = {"deviceName": f" {camera.host} ", "devicePort": f" {camera.port} "}
    station.write_settings({"camera-mappings": [camera.mapping(**padded, deviceUsername=f"\t{camera.options.username} ")]})
    started = time.time()
    station.start()
    wait_for_footage_after(started, station, station.first_port)
    assert "has no camera address" not in station.log()


def test_a_live_reader_that_never_reads_is_cut_off_while_segments_keep_coming(station, add_camera):
    station.write_settings({"camera-mappings": [add_camera(kbps=16_000).mapping()]})
    station.start()
    station.wait_for_log("Ravure first output")
    recording = wait_for(lambda: recorder(station, station.first_port), "the recording to start")

    with socket.create_connection(("127.0.0.1", live_port(station)), timeout=30) as reader:
        station.wait_for_log(r"Live encoder is 4\.\d MB behind", timeout=60)
        behind = time.time()
        station.wait_for_log(r"Live encoder fell 16\.\d MB behind; disconnected it", timeout=90)
        while reader.recv(1 << 20):
            pass

    wait_for_footage_after(behind, station, station.first_port)
    assert recorder(station, station.first_port) == recording, "the recording was started again"


@pytest.mark.parametrize("how", [signal.SIGTERM, signal.SIGKILL], ids=lambda how: how.name)
def test_no_ffmpeg_outlives_the_service(station, add_camera, how):
    camera = add_camera()
    station.write_settings({"camera-mappings": [camera.mapping()]})
    station.start()
    station.wait_for_log("Ravure first output")
    wait_for(lambda: len(children_of(station.process.pid, "ffmpeg")) == 3, "a court's three processes")
    ffmpegs = children_of(station.process.pid, "ffmpeg")

    # Frozen, they cannot notice a closed pipe and leave by themselves.
    for pid in ffmpegs:
        os.kill(pid, signal.SIGSTOP)
    station.stop(how)
    wait_for(lambda: not any(map(is_running, ffmpegs)), "every ffmpeg to end")


READ_AS_ANOTHER_USER = """
import socket, sys, time
reader, got, end = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2), 0, time.monotonic() + 5
try:
    while time.monotonic() < end and (piece := reader.recv(1 << 16)):
        got += len(piece)
except TimeoutError:
    pass
print(got)
"""


def test_a_consumer_that_never_reads_holds_up_neither_the_recording_nor_a_clip(station, club):
    club.add_court(kbps=8_000)
    club.start()
    club.wait_for_footage(5)
    hub_port, newest = station.first_port + FANOUT_OFFSET, 0.0
    with socket.create_connection(("127.0.0.1", hub_port)):
        stalled, oldest, pressed = time.monotonic(), 0.0, None
        while time.monotonic() - stalled < 75:
            with contextlib.suppress(FileNotFoundError):  # a new stream empties the buffer
                newest = max([newest] + [file.stat().st_mtime for file in segments(station, station.first_port)])
            oldest = max(oldest, time.time() - newest)
            if not pressed and time.monotonic() - stalled > 50:
                pressed = time.time()
                assert club.buttons.press(1).status == 200
            time.sleep(0.5)
    another_user = subprocess.run([sys.executable, "-c", READ_AS_ANOTHER_USER, str(hub_port)], user=65534,
                                  capture_output=True, text=True, timeout=30, check=True)
    print(f"the newest segment grew {oldest:.1f} s old; another user read {another_user.stdout.strip()} bytes")
    assert oldest <= 15
    assert another_user.stdout.split() == ["0"], "another user of the machine watched the court"
    station.wait_for_log(r"\[TCP Server \d+\] Consumer fell \d+\.\d s behind; disconnected it")

    times = capture_times(club.cloud.videos.wait_for_upload(timeout=90).path)
    assert all(times) and 44.5 <= times[-1] - times[0] and longest_gap(times) < 0.5
    assert 0.5 <= times[-1] - pressed <= 2


def child_running(station, *arguments):
    """The station's ffmpeg whose command line holds these arguments in a row."""

    def find():
        for pid in children_of(station.process.pid, "ffmpeg"):
            line = command_line(pid)
            if any(line[at : at + len(arguments)] == list(arguments) for at in range(len(line))):
                return pid
        return None

    return wait_for(find, f"an ffmpeg with {' '.join(arguments)}")


def newest_segment_age(station, port):
    with contextlib.suppress(FileNotFoundError, ValueError):  # a new stream empties the buffer
        return time.time() - max(file.stat().st_mtime for file in segments(station, port))
    return 0.0


@pytest.mark.long
def test_a_recorder_killed_as_by_the_out_of_memory_killer_is_restarted_at_once_and_a_press_across_the_seam_gets_its_clip(
    station, club
):
    camera = club.add_court()
    started = time.time()
    club.start()
    port = station.first_port
    recast = child_running(station, "-f", "mpegts", "pipe:1")
    recorder = child_running(station, "-f", "hls")
    time.sleep(max(0.0, started + 130 - time.time()))  # the health checks' grace after the start is over

    os.kill(recorder, signal.SIGKILL)
    killed, oldest, first_new, pressed, answer = time.time(), 0.0, None, None, None
    while time.time() - killed < 50:
        oldest = max(oldest, newest_segment_age(station, port))
        if first_new is None and newest_segment_age(station, port) < time.time() - killed:
            first_new = time.time() - killed
        if pressed is None and time.time() - killed >= 20:
            pressed, answer = time.time(), club.buttons.press(1).status
        time.sleep(0.2)
    station.wait_for_log("HLS PROCESS DIED")
    failure = re.search(r"Stream is not recording|could not be captured", station.log())
    print(f"newest segment at most {oldest:.1f} s old; first new one {first_new or float('nan'):.1f} s after the kill; "
          f"press answered {answer}, {failure[0] if failure else 'no refusal'}")

    times = capture_times(club.cloud.videos.wait_for_upload(timeout=90).path)
    filmed = Filmed(times)
    # Only the frames that the killed recorder had read and not yet written may be missing: one stretch, near the kill.
    gaps = [(earlier, later) for earlier, later in pairwise(times) if later - earlier > 2 / camera.options.fps + 0.002]
    print(f"clip from {times[0] - pressed:+.1f} s to {times[-1] - pressed:+.1f} s of the press; {filmed}; gaps "
          + ", ".join(f"{later - earlier:.2f} s from {earlier - killed:+.2f} s of the kill" for earlier, later in gaps))
    assert answer == 200 and not failure
    assert oldest <= 8
    assert all(times) and times[0] < killed < times[-1] and filmed.covered >= 44
    assert filmed.shows_each_frame_once()
    assert len(gaps) == 1 and all(abs(moment - killed) < 4 for moment in gaps[0]) and filmed.longest_step <= 4
    assert pressed < times[-1] <= pressed + 1.5
    assert child_running(station, "-f", "mpegts", "pipe:1") == recast
    assert child_running(station, "-f", "hls") != recorder


def test_a_recast_killed_by_a_signal_is_reconnected_at_once(station, add_camera):
    station.write_settings({"camera-mappings": [add_camera().mapping()]})
    station.start()
    port = station.first_port
    wait_for_footage_after(time.time(), station, port)

    os.kill(child_running(station, "-f", "mpegts", "pipe:1"), signal.SIGKILL)
    killed = time.time()
    station.wait_for_log(rf"Stream dropped, attempting to restart for port: {port}", timeout=150)
    print(f"the reconnection began {time.time() - killed:.1f} s after the kill")
    assert time.time() - killed <= 2
    station.wait_for_log(r"Ravure process was ended by SIGKILL from outside the station")
    station.wait_for_log(r"Ravure FFmpeg died unexpectedly \(code: 137\), triggering stream recovery")
    wait_for_footage_after(killed, station, port)


def first_byte_after(port, greeting=b""):
    """Seconds from the connect to the first byte read; the connect itself may wait for the listener."""
    started = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=30) as reader:
        reader.sendall(greeting)
        assert reader.recv(1), "closed without a byte"
    return time.monotonic() - started


def test_another_users_flood_holds_up_neither_our_readers_nor_the_recording(station, club, neighbour):
    club.add_court()
    club.start(headless=False)
    club.wait_for_footage(5)
    hub_port = station.first_port + FANOUT_OFFSET
    neighbour.flood([hub_port, station.instance_port], held=5000, seconds=20)

    waits, oldest, killed = [], 0.0, None
    flooded = time.monotonic()
    while time.monotonic() - flooded < 18:
        waits += [first_byte_after(hub_port), first_byte_after(station.instance_port, GREETING)]
        oldest = max(oldest, newest_segment_age(station, station.first_port))
        if killed is None and time.monotonic() - flooded >= 4:
            # Its restart must get through the crowd at the hub too.
            killed = recorder(station, station.first_port)
            os.kill(killed, signal.SIGKILL)
        time.sleep(0.5)
    read, late_knocks = neighbour.outcome()
    print(f"our readers' first bytes came within {max(waits):.3f} s; the newest segment grew {oldest:.1f} s old; "
          f"the other user read {read} bytes and knocked {late_knocks} times in the flood's second half")
    assert max(waits) <= 1
    assert oldest <= 8
    assert recorder(station, station.first_port) not in (None, killed)
    assert read == 0, "another user of the machine watched the court or opened the window's link"
    assert min(late_knocks) > 200, "the flood did not go on to its end"


def kill_next_recorder(station, port, old=None):
    """Kills the court's next recorder, other than `old`, as soon as it runs. Gives its id and the time of the kill."""

    def new_recorder():
        pid = station.process and recorder(station, port)
        return pid not in (None, old) and pid

    pid = wait_for(new_recorder, "a new recorder", 90, interval=0.01)
    os.kill(pid, signal.SIGKILL)
    return pid, time.time()


def new_segment_after(station, port, moment, timeout):
    """Seconds from `moment` to the first segment finished after it."""

    def written():
        with contextlib.suppress(FileNotFoundError):
            return any(file.stat().st_mtime > moment for file in segments(station, port))
        return False

    wait_for(written, f"a segment after {moment}", timeout, interval=0.1)
    return time.time() - moment


@pytest.mark.parametrize("when", ["at the start", "after a rebuild"])
def test_a_recorder_killed_as_it_starts_is_started_again_at_once_and_a_press_gets_its_clip(station, club, when):
    club.add_court()
    port = station.first_port
    old = None
    with ThreadPoolExecutor(1) as pool:
        if when == "at the start":
            kill = pool.submit(kill_next_recorder, station, port)
        club.start()
        if when == "after a rebuild":
            wait_for_footage_after(time.time(), station, port)
            old = recorder(station, port)
            os.kill(child_running(station, "-f", "mpegts", "pipe:1"), signal.SIGKILL)
            kill = pool.submit(kill_next_recorder, station, port, old)
        killed_pid, killed = kill.result()
    first_new = new_segment_after(station, port, killed, 180)
    time.sleep(max(0, killed + 20 - time.time()))
    pressed, answer = time.time(), club.buttons.press(1).status

    times = capture_times(club.cloud.videos.wait_for_upload(timeout=90).path)
    print(f"first new segment {first_new:.1f} s after the kill; clip to {times[-1] - pressed:+.1f} s of the press")
    assert first_new <= 10 and answer == 200
    assert "Stream is not recording" not in station.log()
    assert all(times) and pressed < times[-1] <= pressed + 2
    assert recorder(station, port) not in (None, old, killed_pid)


@pytest.mark.long
def test_a_recorder_killed_three_times_within_ninety_seconds_leaves_no_segment_older_than_thirty_seconds(station, club):
    club.add_court()
    club.start()
    port = station.first_port
    wait_for_footage_after(time.time(), station, port)
    started, oldest, kills = time.time(), 0.0, []
    # Until well after the last kill, and a new segment has been seen since.
    while time.time() - started < 130 or (newest_segment_age(station, port) > 5 and time.time() - started < 300):
        if len(kills) < 3 and time.time() - started >= (0, 40, 85)[len(kills)]:
            kills.append(kill_next_recorder(station, port, kills[-1][0] if kills else None))
        oldest = max(oldest, newest_segment_age(station, port))
        time.sleep(0.2)
    print(f"newest segment at most {oldest:.1f} s old")
    assert len(kills) == 3 and oldest <= 30
    assert recorder(station, port) is not None
