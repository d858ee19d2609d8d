"""A desktop of its own, with a window manager, a mouse and a keyboard, on which a station shows its window."""

import os
import subprocess
from contextlib import suppress

from PIL import ImageGrab

from rig.waiting import wait_for

SCREEN = "1400x960x24"
TITLE = "^Mav-Lix Ririzid$"
TRAY_ICON = 12, 12


class Desktop:
    """Give `env` to whatever is to appear on it. `close` ends all that it started."""

    def __init__(self, folder):
        folder.mkdir(parents=True)
        self._programs = []
        self.env = {}
        self._own_env = {"PATH": os.environ["PATH"], "HOME": str(folder), "LANG": "C.UTF-8"}

        server = self._start("Xvfb", "-displayfd", "1", "-screen", "0", SCREEN, "-noreset", stdout=subprocess.PIPE)
        with server.stdout:
            self.env["DISPLAY"] = f":{int(server.stdout.readline())}"

        # Openbox loses windows that appear while it is starting.
        started = folder / "window-manager-started"
        self._start("openbox", "--sm-disable", "--startup", f"touch '{started}'")
        wait_for(started.exists, "the window manager")

    def add_tray(self):
        """A notification area, whose first icon lies at `TRAY_ICON`."""
        self._start("trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "24")
        wait_for(lambda: self.xdotool("search", "--onlyvisible", "--class", "trayer"), "the tray")

    def xdotool(self, *arguments):
        command = ["xdotool", *map(str, arguments)]
        return subprocess.run(command, env=self._own_env | self.env, capture_output=True, text=True).stdout.strip()

    def shown_windows(self, title=TITLE):
        return self.xdotool("search", "--onlyvisible", "--name", title).split()

    def window(self, title=TITLE):
        """Waits until the window with this title has the keyboard."""
        def active():
            focused = self.xdotool("getwindowfocus")
            if focused not in self.shown_windows(title):
                return None
            # The toolkit may replace a window that it has only just shown, when it moves to another renderer.
            with suppress(LookupError):
                return Window(self, focused)

        return wait_for(active, f"the window {title}")

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def press(self, *keys):
        self.xdotool("key", *keys)

    def type(self, text, ms_per_key=12):
        self.xdotool("type", "--delay", ms_per_key, "--", text.replace("\n", "\r"))  # or it types Linefeed

    def screenshot(self, area=None):
        return ImageGrab.grab(area, xdisplay=self.env["DISPLAY"])

    def unplug(self):
        """Ends the display under the programs that are using it."""
        self._programs[0].terminate()

    def close(self):
        while self._programs:
            program = self._programs.pop()
            program.terminate()
            program.wait()

    def _start(self, *command, stdout=subprocess.DEVNULL):
        env = self._own_env | self.env
        self._programs.append(subprocess.Popen(command, env=env, stdout=stdout, stderr=subprocess.DEVNULL))
        return self._programs[-1]


class Window:
    """Points are measured from the top left corner of its content."""

    def __init__(self, desktop, window_id):
        self.desktop = desktop
        self.id = window_id
        # The pointer tells where it is: xdotool's own figure counts the title bar twice.
        said = desktop.xdotool("mousemove", "--window", self.id, 0, 0, "getmouselocation", "--shell")
        geometry = desktop.xdotool("getwindowgeometry", "--shell", self.id).split("\n", 3)
        if len(geometry) < 4:
            raise LookupError(f"the window {window_id} has gone")
        said += "\n" + geometry[3]
        values = {name: int(value) for name, value in (line.split("=") for line in said.split())}
        self._x, self._y = values["X"], values["Y"]
        self.size = values["WIDTH"], values["HEIGHT"]

    def click(self, point):
        self.desktop.click(self._x + point[0], self._y + point[1])

    def scroll_down(self, point, steps):
        """Turns the wheel there, which over a scroll bar moves the page and nothing in it."""
        self.desktop.xdotool("mousemove", self._x + point[0], self._y + point[1], "click", "--repeat", steps, 5)

    def click_in_turn(self, points, times):
        """Clicks the points in turn, as fast as the desktop takes it. Far enough apart, no two make a double click."""
        steps = []
        for n in range(times):
            x, y = points[n % len(points)]
            steps += ["mousemove", self._x + x, self._y + y, "click", 1]
        self.desktop.xdotool(*steps)

    def click_until_changed(self, point, area):
        """Clicks once, and waits for the area to look different: what the click brings up is then in its place."""
        before = self.screenshot(area)
        self.click(point)
        self.wait_for_change(before, area, f"the click at {point} to show")

    def wait_for_change(self, before, area, what):
        wait_for(lambda: self.screenshot(area) != before, what)

    def screenshot(self, area=None):
        """Of what the screen shows there, menus included."""
        left, top, right, bottom = area or (0, 0, *self.size)
        return self.desktop.screenshot((self._x + left, self._y + top, self._x + right, self._y + bottom))

    def wait_for_colour(self, colour, area, what, timeout=30):
        """Waits until the area holds a pixel of just this colour."""
        wait_for(lambda: colour in self.screenshot(area).getdata(), what, timeout)
