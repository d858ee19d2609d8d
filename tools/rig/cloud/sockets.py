"""The backend's Socket.IO server."""

import socketio

from rig.cloud.area import Area


class Namespace(socketio.AsyncNamespace):
    """Hands the event "a.b" to the method `on_a_b`."""

    async def trigger_event(self, event, *arguments):
        return await super().trigger_event(event.replace(".", "_"), *arguments)


class Sockets(Area):
    """Serves the namespaces that are added to it. The ping times, in seconds, hold from the cloud's next start."""

    def __init__(self):
        self.ping_interval = 25
        self.ping_timeout = 20
        self._namespaces = []

    def add(self, namespace):
        self._namespaces.append(namespace)
        return namespace

    def install(self, app):
        pings = {"ping_interval": self.ping_interval, "ping_timeout": self.ping_timeout}
        server = socketio.AsyncServer(async_mode="aiohttp", **pings)
        for namespace in self._namespaces:
            server.register_namespace(namespace)
        server.attach(app)
