"""The service that knows the accounts' passwords, and the backend's record of its key."""

from aiohttp import web

from rig.cloud.area import API, Area, received, result

PATH = "/identity/v1"
SHORTEST_PASSWORD = 6


def _error(message):
    return web.json_response({"error": {"code": 400, "message": message}}, status=400)


class Identity(Area):
    def __init__(self):
        self.key = "rig-identity-key"
        self.passwords = {}  # by e-mail address
        self.resets = []  # the addresses that were sent a reset mail

    def install(self, app):
        app.router.add_get(API + "/settings/firebase/{stage:production|development}", self._give_key)
        app.router.add_post(PATH + "/accounts:{operation:signInWithPassword|signUp|sendOobCode}", self._operate)

    def station_config(self, url):
        return {"identityUrl": url + PATH}

    async def _give_key(self, request):
        return result({"apiKey": self.key})

    async def _operate(self, request):
        if request.query.get("key") != self.key:
            return _error("API key not valid. Please pass a valid API key.")
        body = received(request).json
        email = body["email"].lower()
        if "@" not in email:
            return _error("INVALID_EMAIL")
        operations = {"signInWithPassword": self._sign_in, "signUp": self._sign_up, "sendOobCode": self._reset}
        if fault := operations[request.match_info["operation"]](email, body.get("password")):
            return _error(fault)
        return web.json_response({"email": email, "localId": f"uid-{list(self.passwords).index(email)}"})

    def _sign_in(self, email, password):
        return None if self.passwords.get(email) == password else "INVALID_LOGIN_CREDENTIALS"

    def _sign_up(self, email, password):
        if email in self.passwords:
            return "EMAIL_EXISTS"
        if len(password) < SHORTEST_PASSWORD:
            return f"WEAK_PASSWORD : Password should be at least {SHORTEST_PASSWORD} characters"
        self.passwords[email] = password
        return None

    def _reset(self, email, _password):
        if email not in self.passwords:
            return "EMAIL_NOT_FOUND"
        self.resets.append(email)
        return None
