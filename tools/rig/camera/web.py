"""The camera's web server: ONVIF and the ISAPI clock, each behind its login."""

from datetime import datetime, timedelta, timezone
from http.server import BaseHTTPRequestHandler
from socketserver import ThreadingTCPServer
from xml.etree import ElementTree

from rig.camera import onvif
from rig.camera.logins import MAX_CLOCK_SKEW_S, Logins

_TIME_PATH = "/ISAPI/System/time"
_ZONE_NAME = "CST-8:00:00"
_ZONE = timezone(timedelta(hours=8))


class WebServer(ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, options, state):
        super().__init__((options.host, options.port), _Handler)
        self.options = options
        self.state = state
        self.logins = Logins(options.username, options.password)


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        envelope = ElementTree.fromstring(self._body())
        call = envelope.find(f"{{{onvif.SOAP}}}Body")[0]
        operation = call.tag.split("}")[1]
        if operation != "GetSystemDateAndTime" and not self._admit_to_onvif(envelope):
            return
        if answer := onvif.answer(self.server.options, self.path, call):
            self._grant(operation, answer)
        else:
            self._reply(400, onvif.fault("ActionNotSupported", "This camera does not offer that action"))

    def do_GET(self):
        if not self._admit_to_isapi():
            return
        shown = datetime.fromtimestamp(0, _ZONE) if self.server.state.locked_out else datetime.now(_ZONE)
        self._grant(
            f"GET {self.path}",
            '<Time version="2.0" xmlns="http://www.isapi.org/ver20/XMLSchema"><timeMode>NTP</timeMode>'
            f"<localTime>{shown.isoformat(timespec='seconds')}</localTime><timeZone>{_ZONE_NAME}</timeZone></Time>",
        )

    def do_PUT(self):
        body = self._body()
        if not self._admit_to_isapi():
            return
        if _sets_the_right_time(ElementTree.fromstring(body)):
            self.server.state.locked_out = False
            self._grant(f"PUT {self.path}", "<ResponseStatus><statusCode>1</statusCode></ResponseStatus>")
        else:
            self._reply(400, "<ResponseStatus><statusCode>6</statusCode></ResponseStatus>")

    def log_message(self, *_):
        pass

    def _admit_to_onvif(self, envelope):
        login = self.server.options.login
        if login != "wsse" and not self._admit_by_digest():
            return False
        if self.server.state.locked_out or (login != "digest" and not self.server.logins.token_holds(envelope)):
            self._reply(400, onvif.fault("NotAuthorized", "Sender not Authorized"))
            return False
        return True

    def _admit_to_isapi(self):
        if self.path != _TIME_PATH:
            self._reply(404)
            return False
        return self._admit_by_digest()

    def _admit_by_digest(self):
        logins = self.server.logins
        if logins.digest_holds(self.command, self.path, self.headers.get("Authorization", "")):
            return True
        self._reply(401, challenge=logins.challenge())
        return False

    def _body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", 0)))

    def _grant(self, request, answer):
        self.server.state.requests.append(request)
        self._reply(200, answer)

    def _reply(self, status, text="", challenge=None):
        body = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/soap+xml" if self.command == "POST" else "application/xml")
        self.send_header("Content-Length", len(body))
        if challenge:
            self.send_header("WWW-Authenticate", challenge)
        self.end_headers()
        self.wfile.write(body)


def _sets_the_right_time(document):
    mode, zone, local_time = (document.findtext("{*}" + name) for name in ("timeMode", "timeZone", "localTime"))
    # Like real cameras it takes the digits to be in its own zone, whatever follows them.
    error = datetime.fromisoformat(local_time).replace(tzinfo=_ZONE) - datetime.now(_ZONE)
    return (mode, zone) == ("manual", _ZONE_NAME) and abs(error.total_seconds()) <= MAX_CLOCK_SKEW_S
