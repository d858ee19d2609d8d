"""The update feed, with releases signed by the real minisign."""

import asyncio
import base64
import re
import subprocess

from aiohttp import web

from rig.cloud.area import Area

FEED = r"/updates/desktop/.*\.json"
PACKAGE = "/updates/package"


class SigningKey:
    def __init__(self, folder):
        folder.mkdir(parents=True)
        self._folder = folder
        self._minisign("-G", "-W", "-p", "key.pub", "-s", "key")
        self.public = self._encoded("key.pub")

    def sign(self, package, comment=None):
        """Signs as a release is signed, with its version in the trusted comment: `comment="version:3.0.9"`."""
        (self._folder / "package").write_bytes(package)
        self._minisign("-S", "-s", "key", "-m", "package", *(["-t", comment] if comment else []))
        return self._encoded("package.minisig")

    def _minisign(self, *arguments):
        subprocess.run(["minisign", *arguments], cwd=self._folder, check=True, capture_output=True)

    def _encoded(self, name):
        return base64.b64encode((self._folder / name).read_bytes()).decode()


class Releases(Area):
    """Offers nothing until `publish`. A station looks here only when given `feed_config`."""

    def __init__(self, url):
        self._url = url
        self.manifest = None
        self.package = b""
        self.midway = None  # awaited with the request when half of the package has been sent
        self.drip = None  # (bytes, seconds): sends the package that slowly, until it is set back to None
        self.mirror = None  # the address of another origin to which downloads are sent on, as to a CDN
        self.sent = 0  # bytes of the package sent, from here and from a mirror
        self.rising = None  # "renumber": each check offers the next patch version; "resign": signed anew with it
        self._key = None

    def install(self, app):
        app.router.add_get("/updates/desktop/{platform}.json", self._feed)
        app.router.add_get(PACKAGE, self._download)

    def feed_config(self, key):
        return {"updateFeed": self._url + "/updates/desktop/{{target}}-{{arch}}.json", "updatePublicKey": key.public}

    def publish(self, version, package, key, signed_as=None, versioned=True):
        """Signed with `signed_as` for its version, by default `version`; without one unless `versioned`."""
        self.package = package
        self._key = key
        comment = f"version:{signed_as or version}" if versioned else None
        self.manifest = {"version": version, "url": self._url + PACKAGE, "signature": key.sign(package, comment)}

    async def _feed(self, _request):
        if self.manifest and self.rising:
            major, minor, patch = map(int, self.manifest["version"].split("."))
            version = f"{major}.{minor}.{patch + 1}"
            if self.rising == "resign":
                self.publish(version, self.package, self._key)
            self.manifest["version"] = version
        return web.json_response(self.manifest) if self.manifest else web.Response(status=204)

    async def _download(self, request):
        if self.mirror:
            raise web.HTTPFound(self.mirror + PACKAGE)
        return await self.send_package(request)

    async def send_package(self, request):
        """Answers a range request "bytes=N-" with a 206 and the rest, or a 416 when nothing is left."""
        start = int(re.fullmatch(r"bytes=(\d+)-", request.headers.get("Range", "bytes=0-"))[1])
        if start and start >= len(self.package):
            return web.Response(status=416, headers={"Content-Range": f"bytes */{len(self.package)}"})
        body = self.package[start:]
        headers = {"Content-Length": str(len(body))}
        if start:
            headers["Content-Range"] = f"bytes {start}-{len(self.package) - 1}/{len(self.package)}"
        response = web.StreamResponse(status=206 if start else 200, headers=headers)
        await response.prepare(request)
        offset = 0
        while self.drip and offset < len(body):
            size, seconds = self.drip
            await self._send(response, body[offset : offset + size])
            offset += size
            await asyncio.sleep(seconds)
        half = max(offset, len(body) // 2)
        await self._send(response, body[offset:half])
        if self.midway:
            await self.midway(request)
        await self._send(response, body[half:])
        return response

    async def _send(self, response, piece):
        await response.write(piece)
        self.sent += len(piece)


class Mirror(Area):
    """Another origin, which serves the packages of `releases` when its `mirror` is set to this one's address."""

    def __init__(self, releases):
        self._releases = releases

    def install(self, app):
        app.router.add_get(PACKAGE, self._releases.send_package)


async def cut_the_line(request):
    request.transport.abort()
    await asyncio.Event().wait()
