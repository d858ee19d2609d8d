"""A press becomes the right clip. What is right is read from the uploaded clip's own frames."""

import datetime
import re
import signal
import time
from contextlib import closing, contextmanager

import pytest

from rig import branding
from rig.camera import capture_times
from rig.footage import Filmed, describe, wait_for_footage_after
from rig.microphone import LABEL, tone_times
from rig.slow_link import SlowLink
from rig.waiting import wait_for

CLIP_SECONDS, CLIP_TOLERANCE = 45.85, 0.15
KEY_FRAME_SECONDS = 1
# What most cameras send: a key frame every 2 s, A-law, and each picture after its sound, since encoding takes time.
# The rig's default camera sends a key frame every second, mu-law, and both at once.
USUAL_CAMERA = {"fps": 25, "key_frame_seconds": 2, "audio_law": "alaw", "picture_delay": 0.3}


def upload_of(cloud, camera):
    (upload,) = (u for u in cloud.videos.uploads if u.fields["courtId"] == camera.mapping()["courtId"])
    return upload


def check_clip(upload, camera, pressed, late_start=0.0):
    """Every filmed frame once, over the whole window that ends just after the press. A copy may start `late_start`
    seconds late, at a key frame."""
    times = capture_times(upload.path)
    assert None not in times
    filmed, (duration, streams) = Filmed(times), describe(upload.path)
    past_press = times[-1] - pressed
    print(f"{upload.filename}: {filmed}, {duration=:.2f} {past_press=:.2f}")

    shortest, longest = CLIP_SECONDS - CLIP_TOLERANCE - late_start, CLIP_SECONDS + CLIP_TOLERANCE
    assert filmed.shows_each_frame_once() and filmed.longest_step <= 2 / camera.options.fps + 0.002
    assert shortest <= filmed.covered <= longest and shortest <= duration <= longest + 0.1
    assert 0.5 <= past_press <= 2
    assert ("audio" in streams) == camera.options.audio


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
        upload = upload_of(cloud, camera)
        check_clip(upload, camera, pressed, 0 if encoded else KEY_FRAME_SECONDS)
        assert branding.shown_in(upload.path, camera.options.size) == [encoded, encoded]

    assert "[Encoder] selected libx264" in station.log()
    assert station.log().count("Clip burn-in failed") == 2
    assert not list((station.user_data / "hls").glob("*/merged_*"))


def test_a_clip_from_cameras_as_most_are_shows_every_filmed_frame_once(station, cloud, club):
    cameras = [club.add_court(audio=audio, **USUAL_CAMERA) for audio in (True, False)]
    club.start()
    club.wait_for_footage()

    pressed = time.time()
    for camera in cameras:
        assert club.buttons.press(camera.number).status == 200
    cloud.videos.wait_for_upload(len(cameras), timeout=120)
    for camera in cameras:
        check_clip(upload_of(cloud, camera), camera, pressed)


@contextmanager
def pressed_after_standing_still(station, club, link_rate, stop_seconds, press_after):
    """Records a court behind a link `link_rate` times its stream's rate, stops the station for `stop_seconds`, and
    presses the court's button `press_after` seconds after it went on. Gives the times of the presses; the link lasts
    as long as the context."""
    kbps = 2_000
    camera = club.add_court(kbps=kbps)
    with closing(SlowLink((camera.host, camera.options.rtsp_port), link_rate * kbps * 125)) as link:
        camera.options.main_uri = f"rtsp://{camera.host}:{link.port}/{camera.options.main_path}"
        club.start()
        club.wait_for_footage()

        station.process.send_signal(signal.SIGSTOP)
        time.sleep(stop_seconds)
        station.process.send_signal(signal.SIGCONT)
        went_on, presses = time.time(), []
        for after in press_after:
            time.sleep(max(0.0, went_on + after - time.time()))
            presses.append(time.time())
            assert club.buttons.press(camera.number).status == 200
        yield presses


@pytest.mark.long
def test_after_the_station_stood_still_a_clip_holds_only_footage_of_its_own_window(station, cloud, club):
    # Over a link five and a half times the stream's rate, the footage of a 300 s stop takes over a minute to come.
    with pressed_after_standing_still(station, club, link_rate=5.5, stop_seconds=300, press_after=(6, 60)) as presses:
        later = lambda: [upload for upload in cloud.videos.uploads if upload.arrived > presses[1]]
        (upload,) = wait_for(later, "the clip of the later press", 120)

    # The earlier press's own footage was still on its way when its wait was over.
    assert "Error in saveBufferedClip: The recorder is still catching up on footage" in station.log()
    assert len(cloud.videos.uploads) == 1
    times = capture_times(upload.path)
    assert None not in times
    print(f"filmed {times[0] - presses[1]:+.2f} s to {times[-1] - presses[1]:+.2f} s from its press: {Filmed(times)}")
    assert presses[1] - 47 <= times[0] and 0.5 <= times[-1] - presses[1] <= 2
    assert Filmed(times).shows_each_frame_once()


def test_a_camera_whose_timestamps_jump_gives_each_press_its_own_moment_and_says_what_it_found(station, cloud, club):
    # Once a minute its timestamps leap 10 s ahead for 10 s; presses 12 s apart fall on every part of that.
    camera = club.add_court(sponsored=False, timestamp_jumps=[60, 10, 10])
    club.start()
    club.wait_for_footage()
    began, presses = time.time(), []
    for index in range(6):
        time.sleep(max(0.0, began + 12 * index - time.time()))
        presses.append(time.time())
        assert club.buttons.press(camera.number).status == 200
    cloud.videos.wait_for_upload(len(presses), timeout=180)

    # One report for each cut, in the order of the presses.
    reports = station.log().split("Segment range: ")[1:]
    uploads = sorted(cloud.videos.uploads, key=lambda upload: upload.filename)
    assert len(reports) == len(uploads) == len(presses)
    wrong = []
    for pressed, upload, report in zip(presses, uploads, reports):
        times = capture_times(upload.path)
        assert None not in times
        filmed = Filmed(times)
        warned = re.findall(r"\[warn\] \[RtspStream \d+\] .*(?:the camera's timestamps jumped by|a hole of) .*", report)
        print(f"filmed {times[0] - pressed:+.2f} s to {times[-1] - pressed:+.2f} s from the press: {filmed}; {warned}")
        own_moment = pressed - 47 <= times[0] and 0.5 <= times[-1] - pressed <= 2
        wrong += [] if own_moment and (filmed.covered >= 40 or warned) else [upload.filename]
    assert not wrong


@pytest.mark.long
def test_while_footage_that_queued_comes_barely_faster_than_it_plays_a_press_gets_none_of_another_moment(
    station, cloud, club
):
    # Over a link 1.2 times the stream's rate, the footage of a 60 s stop takes some five minutes to catch up.
    with pressed_after_standing_still(station, club, link_rate=1.2, stop_seconds=60, press_after=(20, 45)) as presses:
        failed = lambda: station.log().count("Error in saveBufferedClip")
        wait_for(lambda: len(cloud.videos.uploads) + failed() >= len(presses), "an end to each press", 120)

    print(f"{failed()} failed: {[line for line in station.log().splitlines() if 'saveBufferedClip' in line]}")
    for upload in cloud.videos.uploads:
        times = capture_times(upload.path)
        named = datetime.datetime.strptime(upload.filename[-23:-4], "%Y-%m-%dT%H-%M-%S").timestamp()
        (pressed,) = (press for press in presses if 0 <= press - named < 1)
        print(f"filmed {times[0] - pressed:+.2f} s to {times[-1] - pressed:+.2f} s from its press: {Filmed(times)}")
        assert pressed - 47 <= times[0] and 0.5 <= times[-1] - pressed <= 2


def test_a_press_soon_after_an_outage_gets_no_footage_from_before_its_window(station, cloud, club):
    camera = club.add_court()
    club.start()
    club.wait_for_footage()
    camera.kill()
    gone = time.time()
    station.wait_for_log("triggering stream recovery")
    camera.start()
    wait_for_footage_after(time.time(), station, station.first_port)
    time.sleep(6)
    pressed = time.time()
    assert club.buttons.press(camera.number).status == 200

    times = capture_times(cloud.videos.wait_for_upload(timeout=60).path)
    assert None not in times
    print(f"away {gone - pressed:+.2f} s from the press; filmed {times[0] - pressed:+.2f} s to {times[-1] - pressed:+.2f} s")
    assert pressed - 47 <= times[0] and 0.5 <= times[-1] - pressed <= 2
    assert Filmed(times).shows_each_frame_once()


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
    cameras = [club.add_court(**USUAL_CAMERA | {"audio": False}) for _ in delays]  # mixed with it, the tone is heard in part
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
        upload = upload_of(cloud, camera)
        times, heard = capture_times(upload.path), tone_times(upload.path)
        # The picture on show when the tone is first heard was filmed `delay` after the tone began.
        off_sync = times[round(heard[0] * camera.options.fps)] - tone_began - delay
        print(f"{upload.filename}: {off_sync=:+.2f} s, heard for {len(heard) / 10} s of {len(times)} frames")
        assert abs(off_sync) < 1 and len(heard) > 0.9 * 10 * (heard[-1] - heard[0])
        assert branding.shown_in(upload.path, camera.options.size) == [True, True]

