"""The cameras that clubs have, each pressed three times: every press its own clip, of every frame filmed for it.

What is right is read from the clip's own frames, against the capture times that the camera says it sent.
"""

import bisect
import datetime
import time

import pytest

from rig.camera import capture_times
from rig.footage import Filmed, segments
from rig.waiting import wait_for

PRESSES = (55, 72, 90)  # seconds after the recording began
# A clip's window ends 1.5 s after its press by when the footage came, and footage comes some tenths of a second after
# it is filmed (the hub's beat, each picture's wait for its sound), which the station cannot see: the last frame
# filmed before this is in the clip.
REACHES = 1.0
EARLIEST = 47  # seconds before the press that a clip may begin
OPENS = 45.85 - 1.5  # seconds before the press that a clip's window begins
KINDS = {
    "night mode at 1 fps": {"fps": 25, "sends_fps": 1},
    "night mode at 0.5 fps": {"fps": 25, "sends_fps": 0.5},
    "smart codec": {"frame_gaps": [40, 1500]},
    "honest 1 fps": {"fps": 1},
    "stall of 5 s at 70 s": {"stall": [70, 5]},
    "sound that stops at 30 s": {"audio_ends": 30},
}

def press_of(upload, presses):
    """The press that a clip was named after, to the second."""
    named = datetime.datetime.strptime(upload.filename[-23:-4], "%Y-%m-%dT%H-%M-%S").timestamp()
    (pressed,) = (press for press in presses if 0 <= press - named < 1)
    return pressed


def check(times, pressed, sent):
    """What is wrong with a clip whose frames show `times`, for a press at `pressed`, of a camera that sent `sent`."""
    due = sent[bisect.bisect_left(sent, pressed + REACHES) - 1]  # the last frame filmed before the window's end
    window = [moment for moment in sent if pressed - OPENS <= moment <= due]
    shown = sorted(times)
    missing = [moment for moment in window if not _holds(shown, moment)]
    filmed = Filmed(times)
    print(
        f"filmed {times[0] - pressed:+.2f} s to {times[-1] - pressed:+.2f} s from the press (due {due - pressed:+.2f}),"
        f" {len(missing)} of {len(window)} missing: {filmed}"
    )
    faults = []
    if not _holds(shown, due):
        faults.append(f"the frame filmed {due - pressed:+.2f} s from the press is not in it")
    if times[0] < pressed - EARLIEST:
        faults.append(f"it begins {times[0] - pressed:+.2f} s from the press")
    if len(missing) > len(window) / 50:
        faults.append(f"{len(missing)} of the {len(window)} frames filmed in its window are missing")
    if not filmed.shows_each_frame_once():
        faults.append("it shows frames twice or out of order")
    return faults


def _holds(shown, moment):
    at = bisect.bisect_left(shown, moment - 0.0015)
    return at < len(shown) and shown[at] <= moment + 0.0015


@pytest.mark.long
@pytest.mark.parametrize("kind", KINDS.values(), ids=KINDS)
def test_each_kind_of_camera_gives_each_press_a_clip_of_every_frame_filmed_for_it(station, cloud, club, kind):
    camera = club.add_court(sponsored=False, **kind)
    club.start()
    wait_for(lambda: segments(station, station.first_port), "the first segment", 60, 0.2)
    began, presses = time.time(), []
    for after in PRESSES:
        time.sleep(max(0.0, began + after - time.time()))
        presses.append(time.time())
        assert club.buttons.press(camera.number).status == 200
    lost = lambda: station.log().count("Error in saveBufferedClip")
    wait_for(lambda: len(cloud.videos.uploads) + lost() >= len(presses), "an end to each press", 120, 0.5)

    # The recast is the viewer that has sent most.
    sent = max(camera.filmed(), key=len)
    faults = [f"{lost()} presses gave no clip"] if lost() else []
    for upload in sorted(cloud.videos.uploads, key=lambda upload: upload.filename):
        pressed = press_of(upload, presses)
        times = capture_times(upload.path)
        faults += [f"{pressed - began:.0f} s: a frame without a legible time"] if None in times else []
        times = [moment for moment in times if moment]
        faults += [f"{pressed - began:.0f} s: {fault}" for fault in check(times, pressed, sent)]
    print([line for line in station.log().splitlines() if "[warn]" in line or "saveBufferedClip" in line][-20:])
    assert len(cloud.videos.uploads) == len(presses) and not faults, faults
