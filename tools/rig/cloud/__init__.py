"""Everything that the station reaches over the internet, on one loopback port. Each area has a module of its own."""

from pathlib import Path

from rig.cloud.dashboard import Dashboard
from rig.cloud.releases import Releases
from rig.cloud.server import HANG, RUBBISH, Server
from rig.cloud.sockets import Sockets
from rig.cloud.videos import Videos

__all__ = ["HANG", "RUBBISH", "Cloud"]


class Cloud(Server):
    """The server with all its areas. A station uses it after `station.config |= cloud.station_config()`."""

    def __init__(self, folder, tls=False):
        super().__init__(folder, tls)
        self.sockets = self.add(Sockets())
        self.dashboard = self.sockets.add(Dashboard(self))
        self.videos = self.add(Videos(Path(folder) / "videos"))
        self.releases = self.add(Releases(self.url))
