"""The cloud's HTTP server: it checks the API key, records every request, and misbehaves when told to."""

import asyncio
import contextlib
import math
import re
import ssl
import threading
from dataclasses import dataclass
from pathlib import Path

from aiohttp import web

from rig.cloud.area import API, Part, Received, refusal
from rig.cloud.certificate import make_certificate
from rig.ports import PortBlock
from rig.waiting import wait_for

HANG = "hang"  # takes the request and never answers
RUBBISH = "rubbish"  # answers with bytes that are not HTTP
DRIP = "drip"  # answers 200, then sends one byte of the body every 20 s, without end


@dataclass
class _Script:
    method: str
    path: str
    answer: object
    body: object
    times: float


class Server:
    """Runs on a thread of its own between `start` and `stop`, and keeps its port and its records until `close`.
    With `tls` its certificate is self-signed, and lies in the file `certificate`.

    Wherever a method takes a `path`, it is a regular expression for the whole path, "/api" included.
    """

    def __init__(self, folder, tls=False):
        self._ports = PortBlock()
        self.port = self._ports.take()
        self.url = f"{'https' if tls else 'http'}://127.0.0.1:{self.port}"
        self.api_key = "rig-api-key"
        self.certificate = make_certificate(Path(folder)) if tls else None
        self._areas = []
        self._received = []
        self._scripts = []
        self._loop = self._thread = self._runner = None

    def add(self, area):
        self._areas.append(area)
        return area

    def station_config(self):
        config = {"backendUrl": self.url + API, "apiKey": self.api_key}
        for area in self._areas:
            config |= area.station_config(self.url)
        return config

    def script(self, method, path, answer, body=None, times=math.inf):
        """Answers in the route's place: `HANG`, `RUBBISH`, `DRIP`, or a status with `body` (bytes, or a value sent as JSON).
        The oldest script that fits and is not used up wins."""
        self._scripts.append(_Script(method, path, answer, body, times))

    def recover(self):
        """Forgets all scripts. Requests that hang go on hanging."""
        self._scripts = []

    def requests(self, method=None, path=".*"):
        """The requests that have arrived in full, oldest first."""
        return [each for each in self._received if method in (None, each.method) and re.fullmatch(path, each.path)]

    def wait_for_request(self, method, path, count=1, timeout=30):
        """Waits for the `count`th such request, and returns it."""
        return wait_for(lambda: self.requests(method, path)[count - 1 :], f"{method} {path}", timeout)[0]

    def call(self, coroutine):
        """Runs a coroutine on the cloud's thread, and returns its value."""
        return asyncio.run_coroutine_threadsafe(coroutine, self._loop).result(timeout=30)

    @contextlib.contextmanager
    def frozen(self):
        """While this lasts, connections stay open and nothing at all is answered or sent."""
        thawed = threading.Event()
        self._loop.call_soon_threadsafe(thawed.wait)
        try:
            yield
        finally:
            thawed.set()

    def start(self):
        self._loop = asyncio.new_event_loop()
        self._thread = threading.Thread(target=self._loop.run_forever, name="cloud", daemon=True)
        self._thread.start()
        self.call(self._listen())

    def stop(self):
        """An outage: open connections are cut and new ones refused."""
        if not self._loop:
            return
        self.call(self._cut_off())
        self._loop.call_soon_threadsafe(self._loop.stop)
        self._thread.join()
        self._loop.close()
        self._loop = None

    def close(self):
        self.stop()
        for area in self._areas:
            area.close()
        self._ports.close()

    async def _listen(self):
        app = web.Application(middlewares=[self._handle], client_max_size=1 << 30)
        for area in self._areas:
            area.install(app)
        tls = None
        if self.certificate:
            tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            tls.load_cert_chain(self.certificate, self.certificate.with_suffix(".key"))
        self._runner = web.AppRunner(app, access_log=None)
        await self._runner.setup()
        await web.TCPSite(self._runner, "127.0.0.1", self.port, ssl_context=tls, shutdown_timeout=0.1).start()

    async def _cut_off(self):
        for connection in self._runner.server.connections:
            if connection.transport:
                connection.transport.abort()
        await self._runner.cleanup()
        if others := asyncio.all_tasks() - {asyncio.current_task()}:
            for task in others:
                task.cancel()
            await asyncio.wait(others, timeout=1)

    @web.middleware
    async def _handle(self, request, handler):
        record = request["received"] = await _read(request)
        self._received.append(record)
        if self._needs_key(request.path) and request.headers.get("mav-lix-api-key") != self.api_key:
            response = refusal(401, "Invalid API key")
        elif script := self._take_script(record):
            response = await _play(script, request)
        else:
            response = await handler(request)
        record.status = response.status
        return response

    def _needs_key(self, path):
        keyless = any(area.keyless and re.fullmatch(area.keyless, path) for area in self._areas)
        return path.startswith(API + "/") and not keyless

    def _take_script(self, record):
        for script in self._scripts:
            if script.times > 0 and script.method == record.method and re.fullmatch(script.path, record.path):
                script.times -= 1
                return script
        return None


async def _read(request):
    record = Received(request.method, request.path, request.query, request.headers)
    if request.content_type == "multipart/form-data":
        async for part in await request.multipart():
            data = bytes(await part.read())
            record.parts.append(Part(part.name, data, part.filename, part.headers.get("Content-Type")))
    elif request.body_exists:
        record.body = await request.read()
    return record


async def _play(script, request):
    if script.answer == RUBBISH:
        request.transport.write(b"\x00\xff no protocol at all\r\n\r\n")
        request.transport.close()
    if script.answer in (HANG, RUBBISH):
        await asyncio.Event().wait()
    if script.answer == DRIP:
        response = web.StreamResponse(headers={"Content-Type": "application/json"})
        await response.prepare(request)
        while True:
            await response.write(b" ")
            await asyncio.sleep(20)
    if script.body is None:
        return refusal(script.answer, "Scripted answer")
    if isinstance(script.body, bytes):
        return web.Response(status=script.answer, body=script.body)
    return web.json_response(script.body, status=script.answer)
