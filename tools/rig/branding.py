"""Pictures for a club's logo and its sponsors. Each is mostly one colour, by which a test can find it in a frame."""

import io
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFont

LOGO_COLOUR = (230, 30, 140)
SPONSOR_COLOUR = (250, 200, 0)

_INSIDE = 20  # pixels from a corner of the video: past the margin, short of the lettering


def logo():
    return _badge("RP", (256, 256), LOGO_COLOUR, "white")


def sponsor_image():
    return _badge("SPONSOR", (480, 200), SPONSOR_COLOUR, "black")


def shown_in(video, size):
    """Whether the logo, and whether the first sponsor, is in its corner in the video's last second."""
    command = ["ffmpeg", "-v", "error", "-sseof", "-1", "-i", video, "-frames:v", "1", "-pix_fmt", "rgb24"]
    pixels = subprocess.check_output([*command, "-f", "rawvideo", "-"], stdin=subprocess.DEVNULL)
    row = np.frombuffer(pixels, np.uint8).reshape(size[1], size[0], 3)[_INSIDE]
    return [np.allclose(row[_INSIDE], LOGO_COLOUR, atol=30), np.allclose(row[-_INSIDE], SPONSOR_COLOUR, atol=30)]


def _badge(text, size, colour, ink):
    image = Image.new("RGB", size, colour)
    font = ImageFont.truetype("DejaVuSans-Bold.ttf", size[1] // 3)
    ImageDraw.Draw(image).text((size[0] / 2, size[1] / 2), text, fill=ink, font=font, anchor="mm")
    png = io.BytesIO()
    image.save(png, "PNG")
    return png.getvalue()
