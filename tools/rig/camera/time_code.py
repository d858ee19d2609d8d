"""The capture time, written into each frame as a banner of light and dark cells on the court's net.

It lies in the middle third of the picture, clear of logos and the scoreboard, and survives scaling and re-encoding.
"""

import subprocess
import time
import zlib

import numpy as np

LEFT, TOP, WIDTH, HEIGHT = 0.35, 0.45, 0.3, 0.05  # as fractions of the picture

# Four bytes of milliseconds, which come round every 49 days, and one to check them.
_ROWS, _COLUMNS = 2, 20
_PERIOD_MS = 1 << 32
_DARK, _LIGHT = 40, 190


def _checked(stamp):
    return stamp + bytes([zlib.crc32(stamp) & 0xFF])


def draw(luma, moment):
    """Writes `moment`, in seconds since the epoch, into a frame's plane of brightness."""
    code = _checked((round(moment * 1000) % _PERIOD_MS).to_bytes(4, "big"))
    cells = np.where(np.unpackbits(np.frombuffer(code, np.uint8)), _LIGHT, _DARK).reshape(_ROWS, _COLUMNS)
    height, width = luma.shape
    banner = luma[round(TOP * height) :, round(LEFT * width) :][: round(HEIGHT * height), : round(WIDTH * width)]
    rows, columns = (np.arange(size) * count // size for size, count in zip(banner.shape, cells.shape))
    banner[:] = cells[rows][:, columns]


def capture_times(path):
    """When each frame of a video or picture file was captured, in seconds since the epoch like `time.time()`.
    None stands for a frame without a legible code."""
    crop = f"crop=iw*{WIDTH}:ih*{HEIGHT}:iw*{LEFT}:ih*{TOP}"
    scale = f"scale={_COLUMNS * 3}:{_ROWS * 3}:flags=area"
    command = ["ffmpeg", "-v", "error", "-nostdin", "-threads", "1", "-i", path, "-an", "-fps_mode", "passthrough"]
    command += ["-vf", f"format=gray,{crop},{scale}", "-f", "rawvideo", "-"]
    pixels = np.frombuffer(subprocess.run(command, stdout=subprocess.PIPE, check=True, timeout=120).stdout, np.uint8)
    centres = pixels.reshape(-1, _ROWS * 3, _COLUMNS * 3)[:, 1::3, 1::3]
    return [_read(np.packbits(cells > (_DARK + _LIGHT) // 2).tobytes()) for cells in centres]


def _read(code):
    if code != _checked(code[:4]):
        return None
    latest = round(time.time() * 1000) + 60_000  # the wall clock may have been set back a little
    return (latest - (latest - int.from_bytes(code[:4], "big")) % _PERIOD_MS) / 1000
