"""Where the station's log is sent. What arrived is in the cloud's requests."""

from rig.cloud.area import API, Area, result

PATH = API + "/logging/"


class Logs(Area):
    def install(self, app):
        app.router.add_post(PATH, self._accept)

    async def _accept(self, _request):
        return result(None)
