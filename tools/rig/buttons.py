"""The box that the courts' replay buttons are wired to."""

import http.client
import json
from contextlib import closing
from typing import NamedTuple

KEY_HEADER = "mav-lix-buttons-api-key"


class Answer(NamedTuple):
    status: int
    text: str


class ButtonController:
    def __init__(self, station, key=None):
        self.port = station.lan_port
        self.key = station.config["buttonsKey"] if key is None else key

    def press(self, button):
        """A press as the simpler controllers send it. Button 0 is the heartbeat."""
        return self.send("GET", f"/court/{button}", {KEY_HEADER: self.key})

    def report(self, court, **fields):
        """A press, a heartbeat or a failure, from a controller that names itself."""
        report = {"court": court, "device_id": "rig-controller", "device_ip": "192.0.2.10", **fields}
        return self.post(json.dumps(report))

    def post(self, body):
        """A body that is an iterator goes out in chunks."""
        return self.send("POST", "/court", {"authorization": self.key}, body)

    def send(self, method, path, headers, body=None):
        with closing(http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)) as connection:
            connection.request(method, path, body, headers)
            response = connection.getresponse()
            return Answer(response.status, response.read().decode())
