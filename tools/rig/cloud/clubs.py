"""The backend's records: users, their clubs, and each club's courts, sponsors and shared settings."""

import itertools
from functools import partial

from aiohttp import web

from rig.cloud.area import API, Area, received, refusal, result

SETTING = API + "/settings/{name:connection-type|youtube-visibility|camera-details|camera-mappings}/{club}"


class Clubs(Area):
    """`records[kind][id]` is a record of "users", "clubs", "courts" or "sponsors", and `images[id]` its picture.
    `settings[name, club id]` is the body that was last posted."""

    def __init__(self):
        self.records = {kind: {} for kind in ("users", "clubs", "courts", "sponsors")}
        self.images = {}
        self.settings = {}
        self._numbers = itertools.count(1)

    def add(self, kind, **fields):
        """Files a record, and returns it. It gets an "_id" unless it has one."""
        record = {"_id": f"{kind[:-1]}-{next(self._numbers)}", **fields}
        self.records[kind][record["_id"]] = record
        return record

    def install(self, app):
        routes = app.router
        for kind in self.records:
            routes.add_post(f"{API}/{kind}/", partial(self._create, kind))
        for kind in ("clubs", "courts", "sponsors"):
            routes.add_route("*", f"{API}/{kind}/{{id}}", partial(self._one_record, kind))
        for kind in ("courts", "sponsors"):
            routes.add_get(f"{API}/{kind}/club/{{value}}", partial(self._list, kind, "clubId"))
        for kind in ("club", "sponsor"):
            routes.add_get(f"{API}/{kind}s/download-{kind}-image/{{id}}", self._image)
        routes.add_get(API + "/clubs/email/{value}", partial(self._list, "clubs", "user_email"))
        routes.add_get(API + "/users/email/{email}", self._user)
        routes.add_get(SETTING, self._read_setting)
        routes.add_post(SETTING, self._write_setting)

    def _matching(self, kind, key, value):
        return [record for record in self.records[kind].values() if record.get(key) == value]

    def _fill(self, record, sent):
        record |= sent.texts if sent.parts else sent.json
        if location := [float(part.data) for part in sent.parts if part.name == "location"]:
            record["location"] = location
        if image := sent.file("image"):
            self.images[record["_id"]] = image.data

    async def _create(self, kind, request):
        record = self.add(kind)
        self._fill(record, received(request))
        return result({"insertedId": record["_id"]}, status=201)

    async def _one_record(self, kind, request):
        if not (record := self.records[kind].get(request.match_info["id"])):
            return refusal(404, "No such record")
        if request.method == "PATCH":
            self._fill(record, received(request))
        elif request.method == "DELETE":
            del self.records[kind][record["_id"]]
        return result(record)

    async def _list(self, kind, key, request):
        return web.json_response({"results": self._matching(kind, key, request.match_info["value"])})

    async def _user(self, request):
        users = self._matching("users", "email", request.match_info["email"])
        return result(users[0]) if users else refusal(404, "No such user")

    async def _image(self, request):
        image = self.images.get(request.match_info["id"])
        return web.Response(body=image, content_type="image/png") if image else refusal(404, "No image")

    async def _read_setting(self, request):
        setting = self.settings.get((request.match_info["name"], request.match_info["club"]))
        return result(setting) if setting else refusal(404, "No such setting")

    async def _write_setting(self, request):
        self.settings[request.match_info["name"], request.match_info["club"]] = received(request).json
        return result("saved")
