"""What the camera sees: a padel court from behind one baseline, and an endless rally.

The court is painted once; a frame costs one copy and a few small sprites.
Places are in metres: x across from the middle, y away from the camera's baseline, z up.
"""

import math
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from rig.camera import time_code

_FONT = "DejaVuSans-Bold.ttf"
_TURFS = [(38, 98, 178), (40, 132, 92), (176, 84, 58), (92, 78, 168)]
_SHIRTS = [(240, 240, 240), (250, 176, 52)]
_NIGHT, _FLOOR, _GLASS, _STEEL, _WHITE = (14, 20, 32), (40, 46, 56), (150, 200, 230, 30), (96, 110, 126), (236,) * 3
_OVERSAMPLING = 2
_STROKE_S = 1.3


def _project(x, y, z=0):
    """A place as fractions of the picture's width and height, and the fraction of the height that a metre takes."""
    metre = 2.2 / (y + 14)
    return 0.5 + x * metre * 9 / 16, -0.1 + (6.7 - z) * metre, metre


def _paint_court(size, label):
    width, height = (side * _OVERSAMPLING for side in size)
    picture = Image.new("RGB", (width, height), _NIGHT)
    pen = ImageDraw.Draw(picture, "RGBA")

    def points(*places):
        return [(across * width, down * height) for across, down, _ in (_project(*place) for place in places)]

    def line(start, end, colour, weight=1):
        pen.line(points(start, end), colour, max(1, round(weight * height / 300)))

    def panel(start, end, tall, colour, frame):
        corners = [(*start, 0), (*start, tall), (*end, tall), (*end, 0)]
        pen.polygon(points(*corners), colour)
        for corner, following in zip(corners, corners[1:]):
            line(corner, following, frame)

    pen.polygon(points((-30, -2), (-30, 23), (30, 23), (30, -2)), _FLOOR)
    pen.polygon(points((-5, 0), (-5, 20), (5, 20), (5, 0)), _TURFS[(zlib.crc32(label.encode()) + 2) % len(_TURFS)])
    for y in range(0, 20, 4):
        pen.polygon(points((-5, y), (-5, y + 2), (5, y + 2), (5, y)), (255, 255, 255, 8))
    for start, end in [((-5, 3), (5, 3)), ((-5, 17), (5, 17)), ((0, 3), (0, 17))]:
        line(start, end, _WHITE, 1.3)
    for x in range(-5, 5, 2):
        panel((x, 20), (x + 2, 20), 3, _GLASS, _STEEL)
    for x in (-5, 5):
        for y in range(0, 20, 2):
            panel((x, y), (x, y + 2), 3, _GLASS, _STEEL)
    pen.text(points((0, 20, 3.7))[0], label.upper(), _WHITE, ImageFont.truetype(_FONT, height // 24), anchor="mm")
    panel((-5, 10), (5, 10), 0.95, (10, 14, 22, 170), _WHITE)
    return picture.resize(size, Image.LANCZOS)


def _paint_player(tall, shirt):
    picture = Image.new("RGBA", (120, 200))
    pen = ImageDraw.Draw(picture)
    skin = (214, 160, 122)
    pen.ellipse((22, 184, 98, 199), (0, 0, 0, 90))
    for limb in [(52, 110, 42, 150, 40, 188), (68, 110, 78, 150, 80, 188), (42, 48, 28, 78, 34, 100), (78, 48, 98, 76)]:
        pen.line(limb, skin, 11, joint="curve")
    pen.rounded_rectangle((40, 96, 80, 130), 6, (24, 28, 40))
    pen.rounded_rectangle((38, 38, 82, 104), 12, shirt)
    pen.ellipse((47, 6, 73, 36), skin)
    pen.chord((46, 4, 74, 34), 170, 10, (58, 40, 30))
    pen.ellipse((94, 44, 118, 74), (214, 52, 72))
    return picture.resize((round(tall * 0.6), round(tall)), Image.LANCZOS)


def _paint_ball(diameter):
    picture = Image.new("RGBA", (32, 32))
    ImageDraw.Draw(picture).ellipse((0, 0, 31, 31), (226, 250, 60))
    return picture.resize((round(diameter),) * 2, Image.LANCZOS)


def _to_yuv(picture):
    """The planes of I420, in video range."""
    luma, blue, red = picture.convert("RGB").convert("YCbCr").split()
    return [np.array(luma) * (219 / 255) + 16, np.array(blue.reduce(2)), np.array(red.reduce(2))]


class _Sprite:
    def __init__(self, picture):
        alpha = picture.getchannel("A")
        covers = [np.array(plane) / 255 for plane in (alpha, alpha.reduce(2), alpha.reduce(2))]
        self._planes = [(plane * cover, 1 - cover) for plane, cover in zip(_to_yuv(picture), covers)]
        self._size = picture.size

    def stand(self, frame, place):
        across, down, _ = _project(*place)
        left = round((across * frame[0].shape[1] - self._size[0] / 2) / 2)
        top = round((down * frame[0].shape[0] - self._size[1]) / 2)
        for plane, (colour, through), scale in zip(frame, self._planes, (2, 1, 1)):
            behind = plane[top * scale :, left * scale :][: colour.shape[0], : colour.shape[1]]
            behind[:] = colour + behind * through


class Scene:
    _ENDS = (2.5, 17.5)  # where the two players stand

    def __init__(self, size, label, grain=0):
        self._grain = grain
        self._noise = np.random.default_rng(zlib.crc32(label.encode()))
        self._court = [plane.astype(np.uint8) for plane in _to_yuv(_paint_court(size, label))]
        self._head_start = zlib.crc32(label.encode()) % 1000  # or all courts would play the same rally
        self._ball = _Sprite(_paint_ball(size[1] / 40))
        self._players = [
            _Sprite(_paint_player(1.8 * _project(0, y)[2] * size[1], shirt)) for y, shirt in zip(self._ENDS, _SHIRTS)
        ]

    def frame(self, moment):
        """The I420 bytes of the picture at `moment`, in seconds since the epoch."""
        frame = [plane.copy() for plane in self._court]
        strokes = moment / _STROKE_S + self._head_start
        stroke, flown = int(strokes), strokes % 1
        start, end = self._player(stroke % 2, stroke), self._player(1 - stroke % 2, stroke + 1)
        ball = [a + (b - a) * flown for a, b in zip(start, end)]

        self._players[1].stand(frame, self._player(1, strokes))
        self._ball.stand(frame, (ball[0] + 0.4, ball[1], 1.1 + 1.4 * math.sin(math.pi * flown)))
        self._players[0].stand(frame, self._player(0, strokes))
        if self._grain:
            frame[0] += self._noise.integers(0, self._grain, frame[0].shape, np.uint8)
        time_code.draw(frame[0], moment)
        return b"".join(frame)

    def _player(self, side, strokes):
        return 3.2 * math.sin(strokes * (0.9 + 0.4 * side)), self._ENDS[side]
