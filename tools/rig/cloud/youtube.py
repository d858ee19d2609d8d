"""YouTube's live API, its token endpoint and its ingest, and what the backend knows of them."""

import secrets
from dataclasses import dataclass
from urllib.parse import parse_qsl

from aiohttp import web

from rig.cloud.area import API, Area, received, result
from rig.rtmp_sink import RtmpSink
from rig.waiting import wait_for

TOKEN = "/oauth/token"
BROADCASTS = "/youtube/v3/liveBroadcasts"
STREAMS = "/youtube/v3/liveStreams"
PLAYLISTS = "/youtube/v3/playlists"

# What a broadcast must be, to become the key.
_COMES_AFTER = {"testing": "ready", "live": "testing", "complete": "live"}


@dataclass
class Broadcast:
    id: str
    resource: dict  # as the station described it
    status: str = "created"  # then "ready", "testing", "live", and "complete" or "deleted"
    sink: RtmpSink | None = None  # once it is bound to a stream
    playlist: str | None = None  # the title


class YouTube(Area):
    """Every club has the same `credentials`. `reports` are what the backend was told. Ingests listen on the `far`
    side of a `LongPath` when one is set."""

    def __init__(self, folder):
        self.credentials = {"client_id": "rig", "client_secret": "rig s3cret&", "refresh_token": "1//rig-refresh"}
        self.access_token = "rig-access-token"
        self.broadcasts = []
        self.reports = []
        self._folder = folder
        self.far = None
        self._streams = {}
        self._playlists = {}

    def station_config(self, url):
        return {"youtubeApiUrl": url, "youtubeTokenUrl": url + TOKEN, "siteUrl": url}

    def install(self, app):
        app.router.add_get(API + "/settings/youtube/{club}", self._credentials)
        app.router.add_post(API + "/streams", self._report)
        app.router.add_post(TOKEN, self._token)
        for method, path, handler in (
            ("POST", BROADCASTS, self._insert_broadcast),
            ("GET", BROADCASTS, self._read),
            ("DELETE", BROADCASTS, self._delete),
            ("POST", BROADCASTS + "/bind", self._bind),
            ("POST", BROADCASTS + "/transition", self._transition),
            ("POST", STREAMS, self._insert_stream),
            ("GET", PLAYLISTS, self._list_playlists),
            ("POST", PLAYLISTS, self._insert_playlist),
            ("POST", "/youtube/v3/playlistItems", self._add_to_playlist),
        ):
            app.router.add_route(method, path, self._authorised(handler))

    def close(self):
        for sink in self._streams.values():
            sink.close()

    def wait_for_broadcast(self, count=1, timeout=30):
        """Waits until the `count`th broadcast that gets a stream has it, and returns that broadcast."""
        return wait_for(lambda: [each for each in self.broadcasts if each.sink][count - 1 :], "a broadcast", timeout)[0]

    def secrets(self):
        """All that must stay out of a log."""
        tokens = [self.credentials["client_secret"], self.credentials["refresh_token"], self.access_token]
        return tokens + [each.id for each in self.broadcasts] + [sink.stream_key for sink in self._streams.values()]

    async def _credentials(self, _request):
        return result({"value": self.credentials})

    async def _report(self, request):
        self.reports.append(received(request).json)
        return result("saved", status=201)

    async def _token(self, request):
        if dict(parse_qsl(received(request).body.decode())) != self.credentials | {"grant_type": "refresh_token"}:
            return web.json_response({"error": "invalid_grant"}, status=400)
        return web.json_response({"access_token": self.access_token, "expires_in": 3599})

    def _authorised(self, handler):
        async def answer(request):
            if request.headers.get("Authorization") != f"Bearer {self.access_token}":
                return _error(401, "authError")
            answered = handler(received(request))
            return web.json_response(answered) if isinstance(answered, dict) else answered

        return answer

    def _find(self, broadcast_id):
        return next(each for each in self.broadcasts if each.id == broadcast_id)

    def _insert_broadcast(self, sent):
        self.broadcasts.append(Broadcast(secrets.token_urlsafe(8), sent.json))
        return {"id": self.broadcasts[-1].id}

    def _insert_stream(self, _sent):
        stream_id = f"stream-{len(self._streams) + 1}"
        sink = self._streams[stream_id] = RtmpSink(self._folder / stream_id, secrets.token_hex(10), self.far)
        ingestion = {"ingestionAddress": sink.address, "streamName": sink.stream_key}
        return {"id": stream_id, "cdn": {"ingestionInfo": ingestion}}

    def _bind(self, sent):
        broadcast = self._find(sent.query["id"])
        broadcast.status, broadcast.sink = "ready", self._streams[sent.query["streamId"]]
        return {"id": broadcast.id}

    def _read(self, sent):
        broadcast = self._find(sent.query["id"])
        monitor = {"streamStatus": "active" if broadcast.sink.receiving else "inactive"}
        item = {"status": {"lifeCycleStatus": broadcast.status}, "contentDetails": {"monitorStream": monitor}}
        return {"items": [item]}

    def _transition(self, sent):
        broadcast, wanted = self._find(sent.query["id"]), sent.query["broadcastStatus"]
        if broadcast.status != _COMES_AFTER[wanted]:
            return _error(403, "invalidTransition")
        broadcast.status = wanted
        return {"id": broadcast.id}

    def _delete(self, sent):
        self._find(sent.query["id"]).status = "deleted"
        return web.Response(status=204)

    def _list_playlists(self, _sent):
        return {"items": [{"id": key, "snippet": {"title": title}} for key, title in self._playlists.items()]}

    def _insert_playlist(self, sent):
        playlist_id = f"playlist-{len(self._playlists) + 1}"
        self._playlists[playlist_id] = sent.json["snippet"]["title"]
        return {"id": playlist_id}

    def _add_to_playlist(self, sent):
        item = sent.json["snippet"]
        self._find(item["resourceId"]["videoId"]).playlist = self._playlists[item["playlistId"]]
        return {}


def _error(status, reason):
    return web.json_response({"error": {"errors": [{"reason": reason}], "message": "Refused"}}, status=status)
