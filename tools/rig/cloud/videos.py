"""Where clips are uploaded to."""

import time
from dataclasses import dataclass
from pathlib import Path

from rig.cloud.area import API, Area, received, refusal, result
from rig.waiting import wait_for

PATH = API + "/videos/"


@dataclass
class Upload:
    """A clip that the backend has accepted."""

    fields: dict
    filename: str
    path: Path
    arrived: float  # on the wall clock


class Videos(Area):
    def __init__(self, folder):
        self.folder = folder
        self.uploads = []

    def install(self, app):
        app.router.add_post(PATH, self._accept)

    def wait_for_upload(self, count=1, timeout=30):
        """Waits for the `count`th clip, and returns it."""
        return wait_for(lambda: self.uploads[count - 1 :], f"upload number {count}", timeout)[0]

    async def _accept(self, request):
        form = received(request)
        clip = form.file("file")
        if not clip or clip.content_type != "video/mp4" or not form.texts.get("courtId"):
            return refusal(400, "A court and an MP4 file are required")
        number = len(self.uploads) + 1
        path = self.folder / f"{number}-{Path(clip.filename).name}"
        self.folder.mkdir(parents=True, exist_ok=True)
        path.write_bytes(clip.data)
        clip.data = b""  # the record of the request stays, and a long run must not keep every clip in memory
        self.uploads.append(Upload(form.texts, clip.filename, path, time.time()))
        return result({"_id": f"video-{number}"}, status=201)
