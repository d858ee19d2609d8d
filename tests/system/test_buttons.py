"""The button interface, as a controller on the club's network, or anything else there, meets it."""

import collections
import concurrent.futures
import contextlib
import json
import re
import select
import signal
import socket
import threading
import time

import pytest

from rig.buttons import KEY_HEADER, ButtonController
from rig.clip_queue import job_statuses, open_jobs
from rig.cloud.videos import PATH as VIDEOS
from rig.waiting import wait_for

BAD_BODY = '{"ok":false,"error":"body must be JSON under 4kb"}'
LOGGED_AT = r" at \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$"


def start(station, **options):
    station.start(**options)
    station.wait_for_log(rf"\[LAN\] listening on 0\.0\.0\.0:{station.lan_port}")
    return ButtonController(station)


def report_of_size(size):
    return json.dumps({"court": 0}).ljust(size)


@pytest.mark.main
def test_only_a_press_with_the_key_counts_as_one(station, open_link):
    buttons = start(station, headless=False)
    key = buttons.key

    for wrong in ButtonController(station, ""), ButtonController(station, key[:-1]), ButtonController(station, key * 2):
        assert [wrong.press(1).status, wrong.report(1).status, wrong.post("x" * 5000).status] == [403] * 3
    for body in "", "{", "[1]", "{}", '{"court":100}', '{"court":-1}', '{"court":1.5}', "[" * 4000:
        assert buttons.post(body) == (400, BAD_BODY), body
    for body in report_of_size(4097), "x" * 3_000_000, iter([b" " * 3000] * 2):
        assert buttons.post(body) == (413, BAD_BODY)
    for method, path, status in ("GET", "/court/1/x", 404), ("GET", "/court", 405), ("HEAD", "/court/1", 405):
        assert buttons.send(method, path, {KEY_HEADER: key}).status == status

    assert buttons.press(0) == (200, "Heartbeat acknowledged")
    assert buttons.post(report_of_size(4096)) == (200, '{"ok":true}')
    assert buttons.report(4, failure=True, failure_reason="stuck\nforged").status == 200
    assert buttons.press(7) == (200, "Button 7 has been pressed.")
    assert ButtonController(station, f"Bearer {key}").report(8).status == 200
    assert buttons.post(iter([b'{"cou', b'rt":9}'])).status == 200

    state = open_link().wait_for(lambda state: len(state["button_log"]) >= 4, "the button log")
    failure = r"Button 4 reported a failure: stuck\nforged (controller rig-controller)"
    assert [(re.sub(LOGGED_AT, "", text), is_notice) for text, is_notice in state["button_log"]] == [
        ("Button 9 pressed", False),
        ("Button 8 pressed", False),
        ("Button 7 pressed", False),
        (failure, True),
    ]
    assert f"[LAN] {failure}" in station.log()
    assert key not in station.log()


def test_without_a_key_every_request_is_refused(station):
    station.config["buttonsKey"] = ""
    buttons = start(station)
    assert "no button secret in this build" in station.log()
    bearer = ButtonController(station, "Bearer ")
    assert [buttons.press(1).status, buttons.report(1).status, bearer.report(1).status] == [403] * 3


def test_the_station_runs_on_when_the_port_is_taken(station):
    with socket.create_server(("0.0.0.0", station.lan_port)):
        station.start()
        station.wait_for_log(rf"\[LAN\] cannot listen on {station.lan_port}: \w")
        assert station.stop() == 0


def test_refusals_do_not_harm_the_next_press_nor_a_locked_queue_its_clip(club, station, cloud):
    club.add_court()
    club.start()
    club.wait_for_footage(10)

    assert ButtonController(station, "wrong").press(1).status == 403
    assert club.buttons.post("x" * 5000).status == 413
    club.buttons.press(9)
    station.wait_for_log(r"No court configured for button 9\.")

    with open_jobs(station) as jobs:
        jobs.execute("BEGIN EXCLUSIVE")
        # At once, so that each waits behind the others' stores, which give way one after another.
        with concurrent.futures.ThreadPoolExecutor(3) as pool:
            answers = list(pool.map(club.buttons.press, [1, 1, 1]))
        assert [answer.status for answer in answers] == [200] * 3
        station.wait_for_log(r"Save ignored: cooldown active\. Wait \d seconds\.")
        station.wait_for_log(r"\[Jobs\] could not queue the upload of \S+ yet, its ticket keeps it until then: "
                             r"database is locked", timeout=90)
        station.stop(signal.SIGKILL)

    cloud.script("POST", VIDEOS, 503, times=1)
    station.start()
    upload = cloud.videos.wait_for_upload()
    assert upload.fields["courtName"] == "Court 1"
    assert upload.path.read_bytes() == next(station.user_data.rglob(upload.filename)).read_bytes()
    wait_for(lambda: job_statuses(station) == ["done"], "the one job to be done")


class Flood:
    """Connects from 127.0.0.2 without end, says nothing, and counts the connections that the station cut early."""

    def __init__(self, port, threads=2):
        self._port, self._stop = port, threading.Event()
        self.opened, self.cut = 0, 0
        self._lock = threading.Lock()
        self._threads = [threading.Thread(target=self._run, daemon=True) for _ in range(threads)]
        for thread in self._threads:
            thread.start()

    def close(self):
        self._stop.set()
        for thread in self._threads:
            thread.join()

    def _run(self):
        held = collections.deque()
        while not self._stop.is_set():
            for _ in range(200):
                connection = socket.socket()
                connection.setblocking(False)
                connection.bind(("127.0.0.2", 0))
                connection.connect_ex(("127.0.0.1", self._port))
                held.append((time.monotonic(), connection))
            # Well before the station's own limit of 5 s, one that has ended was cut to make room: the station sends
            # nothing else to a connection that says nothing.
            old = []
            while held and time.monotonic() - held[0][0] > 0.5:
                old.append(held.popleft()[1])
            ended = select.poll()
            for connection in old:
                ended.register(connection, select.POLLIN)
            cut = len(ended.poll(0))
            for connection in old:
                connection.close()
            with self._lock:
                self.opened, self.cut = self.opened + len(old), self.cut + cut


def slow_press(port, key):
    """A controller that sends 200 ms after it connects; the status of the answer, or None."""
    with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        time.sleep(0.2)
        connection.sendall(f"GET /court/0 HTTP/1.1\r\nHost: x\r\n{KEY_HEADER}: {key}\r\n\r\n".encode())
        answer = connection.makefile("rb").readline()
        return int(answer.split()[1]) if answer.startswith(b"HTTP/1.1 ") else None
    return None


def test_a_flood_from_one_host_shuts_out_no_controller_of_another(station):
    buttons = start(station)
    flood = Flood(station.lan_port)
    try:
        wait_for(lambda: flood.cut > 1000, "the flood to fill the slots")
        answers = [slow_press(station.lan_port, buttons.key) for _ in range(20)]
    finally:
        flood.close()
    print(f"{answers.count(200)} answers of 20; the flood opened {flood.opened} connections, {flood.cut} cut early")
    assert answers == [200] * 20
    assert flood.cut > 1000, "the flood's own connections made the room"
