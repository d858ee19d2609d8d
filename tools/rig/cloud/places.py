"""The address search."""

from aiohttp import web

from rig.cloud.area import Area, received

PATH = "/places"

KNOWN = {
    "riverside": ("12 Riverside Walk, London, UK", 51.4875, -0.1687),
    "riviera": ("4 Riviera Road, Cape Town, South Africa", -33.9249, 18.4241),
    "hilltop": ("90 Hilltop Avenue, Sydney, Australia", -33.8688, 151.2093),
}


def _error(status, message):
    return web.json_response({"error": {"code": status, "message": message}}, status=status)


class Places(Area):
    def __init__(self):
        self.key = "rig-places-key"

    def install(self, app):
        app.router.add_post(PATH + "/v1/places:autocomplete", self._search)
        app.router.add_get(PATH + "/v1/places/{id}", self._look_up)

    def station_config(self, url):
        return {"placesUrl": url + PATH, "placesKey": self.key}

    def _refuse_stranger(self, request):
        key = request.headers.get("X-Goog-Api-Key")
        return None if key == self.key else _error(403, f"Consumer 'api_key:{key}' has been suspended.")

    async def _search(self, request):
        if (refusal := self._refuse_stranger(request)) is not None:
            return refusal
        typed = received(request).json["input"].lower()
        found = [
            {"placePrediction": {"placeId": place_id, "text": {"text": address}}}
            for place_id, (address, _, _) in KNOWN.items()
            if typed in address.lower()
        ]
        return web.json_response({"suggestions": found} if found else {})

    async def _look_up(self, request):
        if (refusal := self._refuse_stranger(request)) is not None:
            return refusal
        if request.match_info["id"] not in KNOWN:
            return _error(404, "No such place")
        address, latitude, longitude = KNOWN[request.match_info["id"]]
        location = {"latitude": latitude, "longitude": longitude}
        return web.json_response({"formattedAddress": address, "location": location})
