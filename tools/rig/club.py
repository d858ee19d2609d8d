"""A club that has been set up: an account, and for each court a camera, a button and a sponsor."""

import contextlib
import re
from concurrent.futures import ThreadPoolExecutor

from rig import branding
from rig.buttons import ButtonController
from rig.camera import Camera
from rig.footage import buffer_folder
from rig.waiting import wait_for

CLUB_ID = "c1ab" * 6
EMAIL = "manager@riverside.example"
PASSWORD = "first-serve"

# A clip's 46 s end after the press, so a buffer of this length gives a whole one.
FULL_BUFFER_SECONDS = 45


class Club:
    """Gives `station` its settings and `cloud` its records. Court n has button n and the camera `cameras[n - 1]`.
    Change the station's `config` or this `settings`, then `start`. `close` ends the cameras."""

    def __init__(self, station, cloud):
        self.station = station
        self.cloud = cloud
        self.buttons = ButtonController(station)
        self.cameras = []
        user = cloud.add_account(EMAIL, PASSWORD)
        club = {"_id": CLUB_ID, "name": "Riverside Padel", "address": "1 River Road", "location": [-0.12, 51.5]}
        self.settings = {"user": user, "club-details": club | {"user_email": EMAIL}}
        self.settings |= {key: [] for key in ("courts-list", "sponsors-list", "camera-list", "camera-mappings")}
        station.config |= cloud.station_config()
        self._add_image("clubs", CLUB_ID, branding.logo())

    def add_court(self, sponsored=True, **camera_options):
        """Adds the next court, and returns its camera."""
        camera = Camera(len(self.cameras) + 1, **camera_options)
        self.cameras.append(camera)
        mapping = camera.mapping()
        court = {"_id": mapping["courtId"], "name": mapping["courtName"], "button": camera.number, "clubId": CLUB_ID}
        self.settings["courts-list"].append(court)
        self.settings["camera-list"].append(camera.list_entry())
        self.settings["camera-mappings"].append(mapping)
        if sponsored:
            sponsor = {"_id": f"sponsor-of-{camera.number}", "name": "Sponsor", "courtId": court["_id"]}
            self.settings["sponsors-list"].append(sponsor | {"clubId": CLUB_ID})
            self._add_image("sponsors", sponsor["_id"], branding.sponsor_image())
        return camera

    def start(self, *arguments, timeout=30, **options):
        """Starts the cameras, then the station with the arguments of `Station.start`, and waits for its buttons."""
        with ThreadPoolExecutor() as pool:
            list(pool.map(Camera.start, self.cameras))
        self._file_records()
        self.station.write_settings(self.settings)
        self.station.start(*arguments, **options)
        self.station.wait_for_log(r"\[LAN\] listening on", timeout=timeout)

    def buffered_seconds(self):
        """How much footage the station holds of the court that has least."""
        return min(self._buffered_seconds(self.station.first_port + index) for index in range(len(self.cameras)))

    def wait_for_footage(self, seconds=FULL_BUFFER_SECONDS):
        wait_for(lambda: self.buffered_seconds() >= seconds, f"{seconds} s of every court", seconds + 60, 0.2)

    def close(self):
        for camera in self.cameras:
            camera.close()

    def _file_records(self):
        self.cloud.clubs.add("clubs", **self.settings["club-details"])
        for kind in ("courts", "sponsors"):
            for record in self.settings[f"{kind}-list"]:
                self.cloud.clubs.add(kind, **record)

    def _buffered_seconds(self, port):
        with contextlib.suppress(FileNotFoundError):
            playlist = (buffer_folder(self.station, port) / "playlist.m3u8").read_text()
            return sum(map(float, re.findall(r"#EXTINF:([\d.]+)", playlist)))
        return 0

    def _add_image(self, kind, record_id, png):
        folder = self.station.user_data / kind
        folder.mkdir(exist_ok=True)
        (folder / f"{record_id}.png").write_bytes(png)
        self.cloud.clubs.images[record_id] = png
