"""The scoreboard service: its sessions, their overlay pictures, and the socket on which a station hears of each point."""

import asyncio
import secrets
from dataclasses import dataclass, field
from datetime import datetime, timezone

from aiohttp import web

from rig import score_panel
from rig.cloud.area import API, Area, received, refusal, result
from rig.cloud.sockets import Namespace
from rig.waiting import wait_for

SESSIONS = API + "/scoreboard/session"


@dataclass
class Session:
    id: str
    config: dict  # as the station sent it
    otp: str = field(default_factory=lambda: f"{secrets.randbelow(10**6):06}")
    token: str = field(default_factory=lambda: secrets.token_hex(16))
    picture: bytes = field(default_factory=lambda: score_panel.draw(0, 0), repr=False)
    registrations: list[dict] = field(default_factory=list)
    heartbeats: int = 0
    ended: bool = False


class Scoreboard(Area, Namespace):
    """An area, and also the default namespace of the socket."""

    keyless = SESSIONS + r"/[^/]+/overlay\.\w+"

    def __init__(self, cloud):
        super().__init__("/")
        self.sessions = {}  # by id, oldest first
        self._cloud = cloud

    def install(self, app):
        app.router.add_post(SESSIONS, self._create)
        app.router.add_post(SESSIONS + "/{id}/end", self._end)
        app.router.add_get(SESSIONS + "/{id}/overlay.png", self._picture)
        app.router.add_get(SESSIONS + "/{id}/overlay.stream", self._stream)

    def station_config(self, url):
        return {"scoreboardPageUrl": url + "/match-scoreboard"}

    def wait_for_session(self, timeout=30):
        """Waits until a station has registered a session that still runs, and returns the newest."""

        def running():
            return [each for each in list(self.sessions.values()) if each.registrations and not each.ended]

        return wait_for(running, "a registered scoreboard session", timeout)[-1]

    def score(self, session, home, away):
        """What a player does on the session's page."""
        session.picture = score_panel.draw(home, away)
        now = datetime.now(timezone.utc).isoformat()
        state = {"status": "active", "scoreState": {"home": home, "away": away}, "updatedAt": now}
        self.tell(session, "score.state", state)

    def tell(self, session, event, payload):
        """Sends an event to the station that has registered the session."""
        about = {key: session.config[key] for key in ("clubId", "courtId", "port")}
        self._cloud.call(self.emit(event, {"sessionId": session.id, **about, "payload": payload}, room=session.id))

    def on_desktop_register(self, sid, registration):
        session = self.sessions.get(registration["sessionId"])
        if not session or session.ended:
            return {"ok": False, "code": "session_not_found"}
        self.enter_room(sid, session.id)
        session.registrations.append(registration)
        return {"ok": True}

    def on_session_heartbeat(self, _sid, heartbeat):
        self.sessions[heartbeat["sessionId"]].heartbeats += 1

    async def _create(self, request):
        session = Session(f"match-{len(self.sessions) + 1}", received(request).json)
        self.sessions[session.id] = session
        return result({"sessionId": session.id, "otpCode": session.otp, "overlayToken": session.token})

    async def _end(self, request):
        if not (session := self.sessions.get(request.match_info["id"])):
            return refusal(404, "No such session")
        session.ended = True
        return result({})

    async def _picture(self, request):
        return web.Response(body=self._opened_by(request).picture, content_type="image/png")

    async def _stream(self, request):
        session = self._opened_by(request)
        response = web.StreamResponse()
        await response.prepare(request)
        while not session.ended and request.transport:
            await response.write(session.picture)
            await asyncio.sleep(0.5)
        return response

    def _opened_by(self, request):
        session = self.sessions.get(request.match_info["id"])
        if not session or request.query.get("token") != session.token:
            raise web.HTTPForbidden
        return session
