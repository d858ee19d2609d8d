"""The window's end of the link to the service: sends commands, and keeps what the service shows."""

import contextlib
import json
import re
import socket
import struct
import threading

from rig.waiting import wait_for

GREETING = b"ui\n"
SNAPSHOT, PREVIEW, COMMAND = 1, 2, 3
HEADER = struct.Struct("<BI")


def frame(kind, body):
    return HEADER.pack(kind, len(body)) + body


def read_frames(connection):
    """The kind and the body of each frame, until the connection ends."""
    with connection.makefile("rb") as stream, contextlib.suppress(ConnectionError):
        while len(header := stream.read(HEADER.size)) == HEADER.size:
            kind, size = HEADER.unpack(header)
            if len(body := stream.read(size)) == size:
                yield kind, body


def connect(port, greeting=GREETING, new_socket=socket.socket):
    """A bare connection to the instance port, of which nothing is read."""
    connection = new_socket()
    connection.connect(("127.0.0.1", port))
    connection.sendall(greeting)
    return connection


class Link:
    """Reads in the background. `snapshots` and `toasts` hold all that came, `previews` each port's latest picture."""

    def __init__(self, port, new_socket=socket.socket):
        self.snapshots = []
        self.largest_snapshot = 0  # in bytes
        self.toasts = []
        self.previews = {}
        self._toasts_taken = 0
        self._socket = connect(port, new_socket=new_socket)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        wait_for(lambda: self.snapshots, "the first snapshot")

    @property
    def state(self):
        return self.snapshots[-1]

    @property
    def ended(self):
        return not self._reader.is_alive()

    def send(self, name, payload=None, /, **fields):
        """`send("Quit")`, `send("SaveClip", 9001)` or `send("SignIn", email=..., password=...)`."""
        payload = fields or payload
        self.send_bytes(frame(COMMAND, json.dumps(name if payload is None else {name: payload}).encode()))

    def send_bytes(self, data):
        self._socket.sendall(data)

    def wait_for(self, condition, what, timeout=30):
        """Waits until `condition` holds for the latest state, and returns that state."""
        return wait_for(lambda: condition(state := self.state) and state, what, timeout)

    def wait_until_recording(self, timeout=60):
        """Waits until there are courts and each of them records, and returns that state."""

        def all_record(state):
            return {tile["status"] for tile in state["tiles"].values()} == {"Live"}

        return self.wait_for(all_record, "every court to record", timeout)

    def next_toast(self, timeout=30):
        """Waits for the oldest toast that has not been taken yet, and takes it."""
        wait_for(lambda: len(self.toasts) > self._toasts_taken, "a toast", timeout)
        self._toasts_taken += 1
        return self.toasts[self._toasts_taken - 1]

    def wait_for_toast(self, pattern, timeout=30):
        """Takes toasts until one matches a regular expression, and returns it."""
        while not re.search(pattern, (toast := self.next_toast(timeout))["text"]):
            print(f"passed over {toast} while waiting for {pattern!r}")
        return toast

    def close(self):
        with contextlib.suppress(OSError):
            self._socket.shutdown(socket.SHUT_RDWR)
        self._reader.join()
        self._socket.close()

    def _read(self):
        for kind, body in read_frames(self._socket):
            self._take(kind, body)

    def _take(self, kind, body):
        if kind == PREVIEW:
            self.previews[int.from_bytes(body[:2], "little")] = body[2:]
        elif kind == SNAPSHOT:
            self.largest_snapshot = max(self.largest_snapshot, len(body))
            self.snapshots.append(json.loads(body))
            self.toasts += [toast for toast in self.state["toasts"] if toast not in self.toasts]
