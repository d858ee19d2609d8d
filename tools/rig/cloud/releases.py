"""The update feed, with releases signed by the real minisign."""

import asyncio
import base64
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

    def sign(self, package):
        (self._folder / "package").write_bytes(package)
        self._minisign("-S", "-s", "key", "-m", "package")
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

    def install(self, app):
        app.router.add_get("/updates/desktop/{platform}.json", self._feed)
        app.router.add_get(PACKAGE, self._download)

    def feed_config(self, key):
        return {"updateFeed": self._url + "/updates/desktop/{{target}}-{{arch}}.json", "updatePublicKey": key.public}

    def publish(self, version, package, key):
        self.package = package
        self.manifest = {"version": version, "url": self._url + PACKAGE, "signature": key.sign(package)}

    async def _feed(self, _request):
        return web.json_response(self.manifest) if self.manifest else web.Response(status=204)

    async def _download(self, request):
        response = web.StreamResponse(headers={"Content-Length": str(len(self.package))})
        await response.prepare(request)
        half = len(self.package) // 2
        await response.write(self.package[:half])
        if self.midway:
            await self.midway(request)
        await response.write(self.package[half:])
        return response


async def cut_the_line(request):
    request.transport.abort()
    await asyncio.Event().wait()
