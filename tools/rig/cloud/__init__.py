"""Everything that the station reaches over the internet, on one loopback port. Each area has a module of its own."""

from pathlib import Path

from rig.cloud.clubs import Clubs
from rig.cloud.dashboard import Dashboard
from rig.cloud.identity import Identity
from rig.cloud.places import Places
from rig.cloud.logs import Logs
from rig.cloud.releases import Releases
from rig.cloud.scoreboard import Scoreboard
from rig.cloud.server import DRIP, HANG, RUBBISH, Server
from rig.cloud.sockets import Sockets
from rig.cloud.videos import Videos
from rig.cloud.youtube import YouTube

__all__ = ["DRIP", "HANG", "RUBBISH", "Cloud"]


class Cloud(Server):
    """The server with all its areas. A station uses it after `station.config |= cloud.station_config()`."""

    def __init__(self, folder, tls=False):
        super().__init__(folder, tls)
        self.sockets = self.add(Sockets())
        self.dashboard = self.sockets.add(Dashboard(self))
        self.scoreboard = self.add(self.sockets.add(Scoreboard(self)))
        self.clubs = self.add(Clubs())
        self.identity = self.add(Identity())
        self.places = self.add(Places())
        self.videos = self.add(Videos(Path(folder) / "videos"))
        self.add(Logs())
        self.youtube = self.add(YouTube(Path(folder) / "broadcasts"))
        self.releases = self.add(Releases(self.url))

    def add_account(self, email, password, **fields):
        """An account that can sign in, unless `fields` say otherwise. Returns the backend's record of it."""
        self.identity.passwords[email] = password
        activated = {"email": email, "signed": True, "subscribed": True, "courts": 8, "sponsors": 12}
        return self.clubs.add("users", **activated | fields)
