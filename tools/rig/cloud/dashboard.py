"""What the people who look after the clubs see of a station, and how they restart it."""

import socketio

from rig.cloud.sockets import Namespace
from rig.waiting import wait_for


class Dashboard(Namespace):
    """The namespace of the station's notification agent. Every list has the oldest entry first."""

    def __init__(self, cloud):
        super().__init__("/agent")
        self.logins = []
        self.snapshots = []
        self.events = []
        self._cloud = cloud
        self._station = None

    def wait_for_login(self, count=1, timeout=30):
        """Waits until the `count`th connection has sent its first snapshot, and returns that."""
        first = wait_for(lambda: self.logins[count - 1 :], f"login number {count}", timeout)[0]["firstSnapshot"]
        return wait_for(lambda: self.snapshots[first:], "its first health snapshot", timeout)[0]

    def wait_for_snapshot(self, condition, what, timeout=45):
        """Waits until the newest snapshot meets the condition, and returns it."""
        return wait_for(lambda: next(filter(condition, self.snapshots[-1:]), None), what, timeout)

    def wait_for_event(self, kind, timeout=30):
        """Waits for an event of that type, and returns the context of the first."""
        found = wait_for(lambda: [each for each in self.events if each["type"] == kind], f"the event {kind}", timeout)
        return found[0]["context"]

    def restart(self, request_id, by="Ann", force=False):
        """Asks the station that connected last to restart, and returns its answer."""
        request = {"requestId": request_id, "by": by, "force": force}
        asking = self.server.call("desktop.restart", request, to=self._station, namespace=self.namespace)
        return self._cloud.call(asking)["answer"]

    def send(self, event, payload):
        """Sends the station that connected last an event that nobody answers."""
        self._cloud.call(self.emit(event, payload, to=self._station))

    def on_connect(self, sid, _environ, auth):
        if auth["apiKey"] != self._cloud.api_key:
            raise socketio.exceptions.ConnectionRefusedError("Invalid API key")
        self._station = sid
        self.logins.append(auth | {"firstSnapshot": len(self.snapshots)})

    def on_health_snapshot(self, _sid, snapshot):
        self.snapshots.append(snapshot)

    def on_event(self, _sid, record):
        self.events.append(record)
