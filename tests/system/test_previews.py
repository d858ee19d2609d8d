"""A court records whenever its camera's main stream works, and its tile shows whatever picture the camera has."""

import time

import numpy as np
import pytest

from rig.camera import capture_times
from rig.footage import legible_times, longest_gap, recorder, segments, wait_for_footage_after
from rig.waiting import wait_for

# A family of low-cost cameras names lens and sub-stream in the path, so that "channel=2" is a lens they lack.
LENS_AND_STREAM_IN_PATH = "user=admin_password=_channel=1_stream=0.sdp?real_stream"


def wait_for_new_preview(link, port, what, timeout=60):
    link.previews.pop(port, None)
    wait_for(lambda: port in link.previews, what, timeout)


@pytest.mark.parametrize("sub_profile", [True, False], ids=["with-sub-profile", "main-profile-only"])
def test_a_camera_without_the_derived_preview_address_records_and_shows_another_stream(
    station, cloud, club, open_link, sub_profile
):
    camera = club.add_court(main_path=LENS_AND_STREAM_IN_PATH, sub_profile=sub_profile)
    club.start(headless=False)
    link = open_link()
    port = station.first_port
    recording = wait_for(lambda: recorder(station, port), "the recording to start")

    wait_for_new_preview(link, port, "a preview")
    shown, named = ("sub", "camera's ONVIF sub-stream") if sub_profile else ("main", "main stream")
    station.wait_for_log(rf"Preview gave no picture from rtsp://admin:\*\*\*\*@\S+channel=2\S+ .*; trying the {named}")
    station.wait_for_log(rf"Preview shows the {named}")
    wait_for(lambda: f"DESCRIBE /{shown}" in camera.requests(), f"the preview to watch the {shown} stream")
    club.wait_for_footage(seconds=10)

    link.send("SaveClip", port)
    times = np.array(capture_times(cloud.videos.wait_for_upload(timeout=90).path), float)
    assert times[-1] - times[0] > 8 and np.diff(times).min() >= 0 and np.diff(times).max() < 0.5
    assert recorder(station, port) == recording, "the recording was started again"
    assert "Error in initCam" not in station.log()  # after the lines above, in the same log


def test_a_preview_that_falls_silent_after_the_start_moves_to_the_main_stream_while_the_recording_goes_on(
    station, add_camera, open_link
):
    camera = add_camera()
    station.write_settings({"camera-mappings": [camera.mapping()]})
    station.start(headless=False)
    link = open_link()
    port = station.first_port
    wait_for_new_preview(link, port, "a preview of the sub-stream")
    wait_for_footage_after(time.time(), station, port)
    recording = recorder(station, port)

    camera.stall("sub")
    stalled = time.time()
    station.wait_for_log(r"Preview gave no picture from \S+/sub .*; trying the main stream", timeout=120)
    wait_for_new_preview(link, port, "a preview of the main stream", timeout=30)
    wait_for_footage_after(time.time(), station, port)

    times = legible_times(segments(station, port))
    assert times[0] < stalled and longest_gap(times) < 2
    assert recorder(station, port) == recording, "the recording was started again"
