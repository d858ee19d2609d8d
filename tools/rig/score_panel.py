"""A scoreboard's overlay picture. The points stand on a colour that says who leads, which a test can read from video."""

import io
import itertools
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFont

_LEADS = {"level": (150, 40, 255), "home": (60, 255, 40), "away": (0, 250, 250)}
# It fits between the logo and a sponsor even in a picture 640 pixels wide.
_WIDTH, _HEIGHT, _POINTS_LEFT, _BORDER = 200, 100, 130, 12
_READ_AT = 320, 180


def draw(home, away):
    """A PNG file, with a clear border on the left and at the top."""
    image = Image.new("RGBA", (_WIDTH, _HEIGHT))
    pen = ImageDraw.Draw(image)
    lead = "level" if home == away else "home" if home > away else "away"
    pen.rounded_rectangle((_BORDER, _BORDER, _WIDTH - 1, _HEIGHT - 1), 12, fill=(16, 22, 36, 230))
    pen.rounded_rectangle((_POINTS_LEFT, _BORDER, _WIDTH - 1, _HEIGHT - 1), 12, fill=_LEADS[lead])
    font = ImageFont.truetype("DejaVuSans-Bold.ttf", 22)
    for y, name, points in (36, "Home", home), (76, "Away", away):
        pen.text((2 * _BORDER, y), name, "white", font, anchor="lm")
        pen.text(((_POINTS_LEFT + _WIDTH) / 2, y), str(points), "black", font, anchor="mm")
    png = io.BytesIO()
    image.save(png, "PNG")
    return png.getvalue()


def leads_shown(video):
    """Who leads on a video's scoreboard, once for each change: "level", "home", "away", or None while it has none.
    The file may still be growing."""
    width, height = _READ_AT
    command = ["ffmpeg", "-v", "fatal", "-nostdin", "-threads", "1", "-skip_frame", "nokey", "-i", video, "-an"]
    command += ["-fps_mode", "passthrough", "-vf", f"scale={width}:{height}", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"]
    pixels = np.frombuffer(subprocess.run(command, stdout=subprocess.PIPE, timeout=120).stdout, np.uint8)
    return [lead for lead, _ in itertools.groupby(map(_lead_in, pixels.reshape(-1, height, width, 3)))]


def _lead_in(frame):
    enough = 40  # pixels; the points cover about 100 even in a full HD picture
    areas = {lead: np.all(np.abs(frame.astype(int) - colour) < 45, axis=2).sum() for lead, colour in _LEADS.items()}
    return next((lead for lead, area in areas.items() if area >= enough), None)
