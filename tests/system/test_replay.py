"""A press becomes the right clip. What is right is read from the uploaded clip's own frames."""

import json
import subprocess
import time

import numpy as np
import pytest

from rig import branding
from rig.camera import capture_times
from rig.microphone import LABEL, tone_times

CLIP_SECONDS = (45.5, 46.5)
KEY_FRAME_SECONDS = 1


def describe(clip):
    command = ["ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", clip]
    facts = json.loads(subprocess.check_output(command))
    return float(facts["format"]["duration"]), [stream["codec_type"] for stream in facts["streams"]]


def spoil_sponsor(station, camera):
    """Makes the encode fail, so that the clip is copied. The start-up would fetch the picture afresh."""
    picture = station.user_data / "sponsors" / f"sponsor-of-{camera.number}.png"
    picture.write_bytes(picture.read_bytes()[:40])


@pytest.mark.main
def test_a_clip_is_the_46_seconds_that_end_just_after_the_press(station, cloud, club):
    courts = [(club.add_court(audio=audio), encoded) for encoded in (True, False) for audio in (True, False)]
    club.start()
    club.wait_for_footage()
    for camera, encoded in courts:
        if not encoded:
            spoil_sponsor(station, camera)

    pressed = time.time()
    for button in (9, 1, 1, 2, 3, 4):
        assert club.buttons.press(button).status == 200
    station.wait_for_log(r"No court configured for button 9\.")
    station.wait_for_log(r"Save ignored: cooldown active\. Wait \d seconds\.")
    cloud.videos.wait_for_upload(len(courts), timeout=180)

    for camera, encoded in courts:
        (upload,) = (u for u in cloud.videos.uploads if u.fields["courtId"] == camera.mapping()["courtId"])
        times = np.array(capture_times(upload.path), float)
        duration, streams = describe(upload.path)
        filmed, longest_step, past_press = times[-1] - times[0], np.diff(times).max(), times[-1] - pressed
        print(f"{upload.filename}: {duration=:.2f} {filmed=:.2f} {longest_step=:.3f} {past_press=:.2f}")

        shortest = CLIP_SECONDS[0] - (0 if encoded else KEY_FRAME_SECONDS)
        assert shortest <= duration <= CLIP_SECONDS[1] and shortest <= filmed <= CLIP_SECONDS[1]
        assert np.diff(times).min() >= 0 and longest_step < 0.5
        assert 0.5 <= past_press <= 2
        assert ("audio" in streams) == camera.options.audio
        assert branding.shown_in(upload.path, camera.options.size) == [encoded, encoded]

    assert "[Encoder] selected libx264" in station.log()
    assert station.log().count("Clip burn-in failed") == 2
    assert not list((station.user_data / "hls").glob("*/merged_*"))


@pytest.mark.main
def test_a_restart_of_the_streams_spares_a_clip_that_is_cut_and_fails_one_that_is_not(station, cloud, club, open_link):
    gate = station.folder / "gate"
    ffmpeg = station.folder / "gated-ffmpeg"
    ffmpeg.write_text(f"""#!/bin/sh
case "$*" in *faststart*) until [ -e '{gate}' ]; do sleep 0.1; done;; esac
exec '{station.ffmpeg}' "$@"
""")
    ffmpeg.chmod(0o755)
    station.env["MAVLIX_FFMPEG"] = str(ffmpeg)
    camera = club.add_court()
    club.start(headless=False)
    link = open_link()
    club.wait_for_footage(5)

    link.send("SaveClip", station.first_port)
    station.wait_for_log("Successfully merged segments", timeout=60)
    link.send("SaveClip", station.first_port)
    link.send("RestartStreams")
    link.wait_for_toast("The stream was restarted before the clip could be cut")

    gate.touch()
    assert branding.shown_in(cloud.videos.wait_for_upload(timeout=60).path, camera.options.size) == [True, True]


def test_a_clip_holds_the_commentary_shifted_by_its_delay_even_after_a_replug(station, cloud, club, microphone):
    delays = [0, 2]
    cameras = [club.add_court(audio=False) for _ in delays]
    for mapping, delay in zip(club.settings["camera-mappings"], delays):
        mapping["microphone"] = microphone.setting(delayMs=delay * 1000)
    club.start()
    station.wait_for_log(f'status=capturing device="{LABEL}"', count=2)

    microphone.kill()
    station.wait_for_log("status=reconnecting attempt=1 delayMs=1000", count=2)
    microphone.start()
    station.wait_for_log(f"{LABEL} reconnected", count=2)

    club.wait_for_footage(5)
    microphone.play_tone()
    tone_began = time.time()
    club.wait_for_footage(club.buffered_seconds() + 6)
    for camera in cameras:
        club.buttons.press(camera.number)
    cloud.videos.wait_for_upload(len(cameras), timeout=120)

    for camera, delay in zip(cameras, delays):
        (upload,) = (u for u in cloud.videos.uploads if u.fields["courtId"] == camera.mapping()["courtId"])
        heard = tone_times(upload.path)
        shift = capture_times(upload.path)[0] + heard[0] - tone_began
        print(f"{upload.filename}: {shift=:.2f} heard for {len(heard) / 10} s")
        assert abs(shift - delay) < 1 and len(heard) > 0.9 * 10 * (heard[-1] - heard[0])
        assert branding.shown_in(upload.path, camera.options.size) == [True, True]
