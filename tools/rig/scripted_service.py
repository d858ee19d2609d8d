"""The service's end of the link, played by a test: shows a window any state, and keeps the commands it sends."""

import contextlib
import json
import socket
import threading

from rig.link import COMMAND, GREETING, PREVIEW, SNAPSHOT, frame, read_frames
from rig.waiting import wait_for

TEXTS = "club version encoder protocol privacy preview_mode notifications user_email auth_message".split()
FLAGS = "service_stopped show_requested discovering signed_in auth_busy club_busy places_available".split()
LISTS = "button_log toasts cameras discovered courts court_buttons sponsors mappings address_suggestions partial".split()
NO_CLUB = dict.fromkeys(["id", "name", "address", "lat", "lng"], "")


def tile(port, court, **fields):
    """An entry of the state's `tiles`."""
    return {port: {"port": port, "court": court, "court_id": "", "status": "Live", "detail": "", "live": False} | fields}


class ScriptedService:
    """Listens at once. Start a window, then `accept` it."""

    def __init__(self, port):
        self.state = dict.fromkeys(TEXTS, "") | dict.fromkeys(FLAGS, False) | dict.fromkeys(LISTS, ())
        self.state |= {"tiles": {}, "club_entry": NO_CLUB}
        self.commands = []
        self._listener = socket.create_server(("127.0.0.1", port))
        self._listener.settimeout(60)
        self._socket = None

    def accept(self):
        self._socket, _ = self._listener.accept()
        assert self._socket.recv(len(GREETING), socket.MSG_WAITALL) == GREETING
        threading.Thread(target=self._read, daemon=True).start()

    def show(self, **changes):
        self.state |= changes
        self.send_bytes(frame(SNAPSHOT, json.dumps(self.state).encode()))

    def show_preview(self, port, image):
        self.send_bytes(frame(PREVIEW, port.to_bytes(2, "little") + image))

    def send_bytes(self, data):
        self._socket.sendall(data)

    def take(self, name):
        """Waits for a command of this name, and returns what it carries."""

        def first():
            return next((command for command in self.commands if name in command), None)

        self.commands.remove(command := wait_for(first, f"the command {name}"))
        return command[name]

    def close(self):
        self._listener.close()
        if self._socket:
            with contextlib.suppress(OSError):
                self._socket.shutdown(socket.SHUT_RDWR)
            self._socket.close()

    def _read(self):
        for kind, body in read_frames(self._socket):
            assert kind == COMMAND
            command = json.loads(body)
            self.commands.append({command: None} if isinstance(command, str) else command)
