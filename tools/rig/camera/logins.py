"""The two ways in which a camera checks a password."""

import base64
import hashlib
import secrets
from datetime import datetime, timezone
from urllib.request import parse_http_list, parse_keqv_list

REALM = "camera"
MAX_CLOCK_SKEW_S = 60

_WSS = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-"
_SPACES = {"e": _WSS + "wssecurity-secext-1.0.xsd", "u": _WSS + "wssecurity-utility-1.0.xsd"}


def _md5(*parts):
    return hashlib.md5(":".join(parts).encode()).hexdigest()


class Logins:
    def __init__(self, username, password):
        self._username = username
        self._password = password
        self._challenges = set()
        self._used_nonces = set()

    def challenge(self):
        nonce = secrets.token_hex(16)
        self._challenges.add(nonce)
        return f'Digest realm="{REALM}", qop="auth", nonce="{nonce}"'

    def digest_holds(self, method, path, authorization):
        scheme, _, rest = authorization.partition(" ")
        given = parse_keqv_list(parse_http_list(rest)) if scheme == "Digest" else {}
        if given.get("nonce") not in self._challenges or given.get("username") != self._username:
            return False
        secret = _md5(self._username, REALM, self._password)
        counters = [given.get(name, "") for name in ("nonce", "nc", "cnonce", "qop")]
        return given.get("response") == _md5(secret, *counters, _md5(method, path))

    def token_holds(self, envelope):
        """Whether the SOAP envelope has a WS-Security token that is right, recent and not a replay."""
        fields = ("e:Username", "e:Password", "e:Nonce", "u:Created")
        token = [envelope.findtext(f".//e:UsernameToken/{name}", namespaces=_SPACES) for name in fields]
        username, proof, nonce, created = token
        if not all(token) or username != self._username or nonce in self._used_nonces:
            return False
        self._used_nonces.add(nonce)
        age = datetime.now(timezone.utc) - datetime.fromisoformat(created)
        expected = hashlib.sha1(base64.b64decode(nonce) + (created + self._password).encode()).digest()
        return abs(age.total_seconds()) <= MAX_CLOCK_SKEW_S and base64.b64decode(proof) == expected
