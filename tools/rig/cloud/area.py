"""What an area of the cloud is made of."""

import json
from dataclasses import dataclass, field
from typing import Mapping

from aiohttp import web

API = "/api"  # paths under it need the API key


class Area:
    """One part of the cloud. Its handlers run on the cloud's thread, and find what was sent in `received(request)`."""

    keyless = None  # a regular expression for those of its paths under `API` that need no key

    def install(self, app):
        """Adds the routes. Called at each start with a new application, on a new event loop."""
        raise NotImplementedError

    def station_config(self, url):
        """The values of "station.json" that lead a station here, given the cloud's address."""
        return {}

    def close(self):
        """Ends whatever it has started."""


@dataclass
class Part:
    """One part of a multipart form."""

    name: str
    data: bytes = field(repr=False)
    filename: str | None
    content_type: str | None


@dataclass
class Received:
    """A request as it arrived. A multipart body is in `parts`, any other in `body`."""

    method: str
    path: str
    query: Mapping
    headers: Mapping = field(repr=False)
    body: bytes = field(default=b"", repr=False)
    parts: list[Part] = field(default_factory=list)
    status: int | None = None  # of the answer, once there is one

    @property
    def json(self):
        return json.loads(self.body)

    @property
    def texts(self):
        """The form's text parts by name."""
        return {part.name: part.data.decode() for part in self.parts if part.filename is None}

    def file(self, name):
        """The form's file part of that name, or None."""
        return next((part for part in self.parts if part.name == name and part.filename is not None), None)


def received(request):
    return request["received"]


def result(value, status=200):
    """A success, in the backend's envelope."""
    return web.json_response({"result": value}, status=status)


def refusal(status, message):
    return web.json_response({"message": message}, status=status)
