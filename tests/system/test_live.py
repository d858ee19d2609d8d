"""A court goes live. What the viewers would get is read from what the ingest received."""

import re
import shutil
import time
from datetime import datetime, timedelta

import numpy as np
import pytest

from rig import branding
from rig.camera import capture_times
from rig.cloud import HANG
from rig.cloud.scoreboard import SESSIONS
from rig.cloud.youtube import BROADCASTS, STREAMS, TOKEN
from rig.club import CLUB_ID
from rig.long_path import LongPath
from rig.microphone import tone_times
from rig.processes import children_of, command_line
from rig.score_panel import leads_shown
from rig.waiting import wait_for

GOING_LIVE_SECONDS = 120
STALL_REPLACED = r"YouTube FFmpeg (made no progress for|has) \d+ s(| of its stream that the ingest has not taken); starting it"


class Court:
    """The first court of a club that is started here, as its operator sees it."""

    def __init__(self, club, open_link):
        self.station = club.station
        self.port = club.station.first_port
        club.start(headless=False)
        self.link = open_link()
        club.wait_for_footage(1)

    @property
    def tile(self):
        return self.link.state["tiles"][str(self.port)]

    def go_live(self, **form):
        blank = {"duration_min": 0, "tournament": "", "description": "", "scoreboard": False, "sport_type": ""}
        self.link.send("GoLive", port=self.port, **blank | form)

    def wait_until_live(self):
        self.link.wait_for_toast("^Court 1: Live on YouTube$", GOING_LIVE_SECONDS)

    def wait_until_over(self, notice):
        self.link.wait_for_toast(notice)
        wait_for(lambda: not self.tile["live"] and not self.encoders(), "the end of the broadcast")

    def wait_for_log(self, pattern, **options):
        return self.station.wait_for_log(rf"\[LiveStream {self.port}\] {pattern}", **options)

    def encoders(self):
        return [pid for pid in children_of(self.station.process.pid, "ffmpeg") if "flv" in command_line(pid)]


@pytest.fixture
def youtube(station, cloud):
    """Whatever the test does, none of its secrets may reach the log."""
    yield cloud.youtube
    secrets = [*cloud.youtube.secrets(), *(session.token for session in cloud.scoreboard.sessions.values())]
    assert [secret for secret in secrets if secret in station.log()] == []


def wait_for_picture_after(moment, sink, timeout=60):
    def latest_capture():
        return max((each for file in sink.recordings[-1:] for each in capture_times(file) if each), default=0)

    wait_for(lambda: latest_capture() > moment, "fresh pictures at the ingest", timeout, interval=2)


def wait_for_lead(lead, sink):
    wait_for(lambda: lead in leads_shown(sink.recordings[-1]), f"a scoreboard that shows {lead}", 90, interval=2)


@pytest.mark.main
def test_a_court_goes_live_with_picture_branding_scoreboard_and_commentary_until_it_is_stopped(
    cloud, club, youtube, microphone, open_link
):
    camera = club.add_court()
    club.settings["camera-mappings"][0]["microphone"] = microphone.setting()
    club.settings["youtube-privacy"] = "Unlisted"
    club.station.env["MAVLIX_SITE_URL"] = "https://site.example/"
    court = Court(club, open_link)
    court.station.wait_for_log("status=capturing")

    for _ in range(2):  # an impatient operator
        court.go_live(duration_min=90, tournament="Spring Cup", scoreboard=True, sport_type="padel_standard")
    court.wait_for_log("Camera audio: yes")
    club.wait_for_footage(club.buffered_seconds() + 10)
    microphone.play_tone()
    tone_began = time.time()
    court.wait_until_live()

    (broadcast,) = youtube.broadcasts
    assert (broadcast.status, broadcast.playlist) == ("live", "Riverside Padel")
    assert broadcast.resource["snippet"]["title"] == "Riverside Padel - Court 1 - Spring Cup"
    assert broadcast.resource["status"]["privacyStatus"] == "unlisted"
    assert court.tile["watch_url"] == f"https://www.youtube.com/watch?v={broadcast.id}"
    (report,) = youtube.reports
    assert (report["videoId"], report["clubId"]) == (broadcast.id, CLUB_ID)
    support_link = f"https://site.example/support?topic=stream&s={report['ref']}&"
    assert support_link in broadcast.resource["snippet"]["description"]
    (listed,) = cloud.dashboard.wait_for_snapshot(lambda each: each["liveStreams"], "the broadcast")["liveStreams"]
    planned = datetime.fromisoformat(listed["endsAt"]) - datetime.fromisoformat(listed["liveSince"])
    assert planned == timedelta(minutes=90)

    (match,) = cloud.scoreboard.sessions.values()
    page = f"{cloud.url}/match-scoreboard?sessionId={match.id}&otpCode={match.otp}&otp={match.otp}"
    assert court.tile["scoreboard"] == {"otp": match.otp, "sport": "padel_standard", "url": page + "&sportType=padel_standard"}
    assert (match.config["clubId"], match.config["courtId"]) == (CLUB_ID, camera.mapping()["courtId"])
    wait_for_lead("level", broadcast.sink)
    cloud.scoreboard.score(match, home=15, away=0)
    cloud.scoreboard.tell(match, "score.error", {"message": "That set is over"})
    court.link.wait_for_toast("^That set is over$")
    wait_for_picture_after(time.time(), broadcast.sink)
    wait_for_lead("home", broadcast.sink)
    assert len(court.encoders()) == 1

    court.link.send("StopLive", court.port)
    court.wait_until_over("^Court 1: Stopped$")
    court.wait_for_log("Stopping: the Stop button")
    assert broadcast.status == "complete" and court.tile["watch_url"] is None
    cloud.dashboard.wait_for_snapshot(lambda each: not each["liveStreams"], "no broadcast")
    wait_for(lambda: match.ended and not court.tile["scoreboard"], "the end of the scoreboard")
    assert match.heartbeats > 0

    wait_for(lambda: not broadcast.sink.receiving, "the end of the recording")
    recording = broadcast.sink.recordings[-1]
    times = np.array(capture_times(recording), float)
    heard = tone_times(recording)
    longest_step, shift = np.diff(times).max(), times[0] + heard[0] - tone_began
    print(f"{times[-1] - times[0]:.1f} s received, {longest_step=:.2f} {shift=:.2f} heard for {len(heard) / 10} s")
    assert np.diff(times).min() >= 0 and longest_step < 1
    assert abs(shift) < 2 and len(heard) > 0.9 * 10 * (times[-1] - tone_began - 2)
    assert branding.shown_in(recording, camera.options.size) == [True, True]
    assert leads_shown(recording) == ["level", "home"]


def test_a_set_up_that_fails_says_why_and_leaves_the_court_free_for_the_next(cloud, club, youtube, open_link):
    club.add_court()
    court = Court(club, open_link)

    cloud.script("GET", "/api/settings/youtube/.*", 404, times=1)
    court.go_live()
    court.wait_until_over(r"^YouTube is not set up for this club\. Contact MAV-LIX support\.$")
    court.wait_for_log("YouTube credentials are not configured for this club")

    not_an_ingest = {"id": "s", "cdn": {"ingestionInfo": {"ingestionAddress": "/tmp", "streamName": "overwritten"}}}
    for path, status, body, reason in (
        (TOKEN, 400, {"error": "invalid_grant"}, "YouTube token refresh failed (HTTP 400): invalid_grant"),
        (STREAMS, 200, not_an_ingest, "YouTube insert stream returned no RTMP address"),
    ):
        cloud.script("POST", path, status, body, times=1)
        court.go_live()
        court.wait_until_over(re.escape(f"Court 1: {reason}"))
        court.wait_for_log(re.escape(f"Failed to start YouTube stream: {reason}"))

    cloud.script("GET", SESSIONS + "/.*/overlay.*", 403)
    court.go_live(scoreboard=True)
    # ffmpeg's wording differs between versions: the refusal and the overlay's address may stand on separate lines.
    court.wait_for_log(r"YouTube FFmpeg stderr: .*\b403 Forbidden", timeout=90)
    court.wait_for_log(r"YouTube FFmpeg stderr: .*/overlay\.stream\?token=\[REDACTED\]")
    court.link.send("StopLive", court.port)
    court.wait_until_over("^Court 1: Stopped$")

    cloud.script("POST", "/api/streams", 500)
    cloud.script("POST", SESSIONS, HANG)
    court.go_live(scoreboard=True)
    court.link.wait_for_toast("^Scoreboard request timed out after 5000ms$")
    court.wait_for_log(r"Stream reference not saved: record stream: .* \(HTTP 500\)")
    wait_for(court.encoders, "an encoder")

    cloud.script("POST", BROADCASTS + "/transition", HANG)
    assert court.station.stop() == 0
    assert "[Stop] 1 live broadcast(s) still running after 5 s" in court.station.log()


@pytest.mark.main
def test_whatever_takes_the_camera_away_ends_its_broadcast_first(club, youtube, open_link):
    camera = club.add_court()
    court = Court(club, open_link)
    mappings = [[camera.mapping()["courtId"], camera.host]]

    for count, (command, reason) in enumerate(
        (
            (["RestartStreams"], "Refresh streams"),
            (["SaveMappings", mappings], "the stream mappings were saved"),
            (["SignOut"], "sign-out"),
        ),
        start=1,
    ):
        court.go_live()
        # Going live while the last step's restart of the streams is still under way, the first encoder finds no
        # feed and ends at once; the next one comes at the go-live check, 30 s on.
        wait_for(court.encoders, "an encoder", timeout=60)
        court.link.send(*command)
        court.wait_for_log(f"Stopping: {reason}")
        broadcast = youtube.wait_for_broadcast(count)
        wait_for(lambda: broadcast.status == "deleted" and not court.encoders(), "the end of the broadcast")
        court.link.wait_for(lambda state: not any(tile["live"] for tile in state["tiles"].values()), "no live tile")

    court.go_live()
    court.link.wait_for_toast(r"^Sign in to a club to stream to YouTube\.$")


def test_a_court_without_an_id_is_listed_as_live_and_keeps_a_remote_restart_away(cloud, club, youtube, open_link):
    club.add_court(audio=False, sponsored=False)
    del club.settings["camera-mappings"][0]["courtId"]
    court = Court(club, open_link)
    court.go_live()
    court.wait_until_live()

    health = cloud.dashboard.wait_for_snapshot(lambda health: health["liveStreams"], "the live court")
    assert [(live["courtId"], live["port"]) for live in health["liveStreams"]] == [("", court.port)]
    assert cloud.dashboard.restart("r1") == "refused-live"
    assert cloud.dashboard.restart("r2", force=True) == "accepted"


def test_a_failed_poll_is_retried_with_a_new_encoder_and_a_shutdown_completes_the_broadcast(
    cloud, club, youtube, open_link
):
    club.add_court(audio=False)
    court = Court(club, open_link)
    cloud.script("GET", BROADCASTS, 200, {"items": []}, times=1)
    cloud.script("GET", SESSIONS + "/.*/overlay.png", 500)  # ffmpeg then reads the overlay from the backend

    court.go_live(scoreboard=True)
    court.wait_for_log("Camera audio: none, adding a silent track")
    court.wait_for_log(r"Go-live attempt 1 failed: Broadcast \[REDACTED_VIDEO_ID\] not found", timeout=60)
    court.wait_for_log(r"Starting YouTube FFmpeg \(go-live-retry-2\)")
    court.wait_until_live()
    assert len(court.encoders()) == 1
    wait_for_lead("level", youtube.broadcasts[0].sink)

    assert court.station.stop() == 0
    court.wait_for_log("Stopping: the app is closing")
    assert "[Stop] Live broadcasts ended" in court.station.log()
    assert youtube.broadcasts[0].status == "complete"


def test_a_camera_that_drops_while_live_comes_back_live(club, youtube, open_link):
    camera = club.add_court()
    court = Court(club, open_link)
    court.go_live()
    court.wait_until_live()

    camera.kill()
    wait_for(lambda: not court.encoders(), "the end of the encoder", 120)  # a drop can take 60 s of silence to count
    camera.start()
    back = time.time()

    (broadcast,) = youtube.broadcasts
    wait_for_picture_after(back, broadcast.sink, GOING_LIVE_SECONDS)
    assert broadcast.status == "live" and court.tile["live"] and len(court.encoders()) == 1


def test_a_stalled_ingest_costs_the_recording_nothing_and_the_broadcast_a_new_encoder(cloud, club, youtube, open_link):
    club.add_court(kbps=12_000)
    court = Court(club, open_link)
    court.go_live()
    court.wait_until_live()

    youtube.broadcasts[0].sink.stall()
    stalled = time.time()
    # The encoder is replaced once it has stood still for a while. One clip holds the stall and one the replacement.
    time.sleep(20)
    club.buttons.press(1)
    court.wait_for_log(STALL_REPLACED, timeout=30)
    replaced = time.time()
    time.sleep(max(0, stalled + 26 - replaced))  # past the buttons' cool-down
    club.buttons.press(1)
    court.wait_for_log("YouTube FFmpeg stderr: ")
    court.wait_for_log(r"Starting YouTube FFmpeg \(unexpected-exit\)")

    cloud.videos.wait_for_upload(count=2, timeout=120)
    first, second = (np.array(capture_times(upload.path), float) for upload in cloud.videos.uploads)
    print(f"replaced after {replaced - stalled:.0f} s; longest steps {np.diff(first).max():.3f}, {np.diff(second).max():.3f}")
    assert first[0] < stalled < first[-1] and np.diff(first).max() < 0.5
    assert second[0] < replaced < second[-1] and np.diff(second).max() < 0.5


def picture_toasts(court, since=0):
    return [toast["text"] for toast in court.link.toasts[since:] if "YouTube receives" in toast["text"]]


@pytest.mark.parametrize("at_reconnection", [False, True], ids=["while-live", "at-reconnection"])
def test_an_ingest_that_stops_reading_is_told_soon_and_the_picture_only_once_it_reads_again(
    club, youtube, open_link, at_reconnection
):
    club.add_court()
    court = Court(club, open_link)
    court.go_live()
    court.wait_until_live()
    (broadcast,) = youtube.broadcasts
    sink = broadcast.sink
    if at_reconnection:  # an ingest that takes the new encoder after an outage, and then no more of its stream
        sink.refuse()
        court.wait_for_log("YouTube FFmpeg exited unexpectedly; starting it again", count=2, timeout=60)
        publishers = len(sink.recordings)
        sink.accept()
        wait_for(lambda: len(sink.recordings) > publishers, "the new encoder at the ingest", 90)
    seen = len(court.link.toasts)
    sink.stall()
    stalled = time.time()

    no_picture = "Court 1: YouTube receives no picture; the encoder is being started again"
    court.wait_for_log(STALL_REPLACED, timeout=30)
    told = stalled + 30 - time.time()
    wait_for(lambda: picture_toasts(court)[-1:] == [no_picture], "the operator told of the stall", told)
    print(f"told {time.time() - stalled:.0f} s after the stall")
    time.sleep(max(0, stalled + 40 - time.time()))  # shorter than a fan-out cut-off would take to come
    assert picture_toasts(court, seen) in ([], [no_picture])
    sink.resume()
    resumed = time.time()

    wait_for_picture_after(resumed, sink, 70)
    print(f"picture back {time.time() - resumed:.0f} s after the ingest reads again")
    court.link.wait_for_toast("^Court 1: YouTube receives the picture again$", 60)
    assert broadcast.status == "live" and court.tile["live"] and len(court.encoders()) == 1


NO_PICTURE = "^Court 1: YouTube receives no picture; the encoder is being started again$"
PICTURE_AGAIN = "^Court 1: YouTube receives the picture again$"


def test_an_encoder_that_ends_while_going_live_or_live_is_replaced_and_the_operator_told(club, youtube, open_link):
    club.add_court(audio=False)
    court = Court(club, open_link)
    court.go_live()
    sink = youtube.wait_for_broadcast().sink

    # The first encoder loses its connection before the broadcast is live, the next one 30 s after.
    court.wait_for_log("YouTube FFmpeg receiving data from TCP server")
    sink.drop()
    court.wait_for_log(r"YouTube FFmpeg exited unexpectedly; starting it again now \(restart 1\)")
    court.link.wait_for_toast(NO_PICTURE)
    court.wait_until_live()
    live = time.time()
    court.link.wait_for_toast(PICTURE_AGAIN, 60)
    time.sleep(max(0, live + 30 - time.time()))
    publishers = len(sink.recordings)
    sink.drop()
    dropped = time.time()

    court.wait_for_log(r"YouTube FFmpeg exited unexpectedly; starting it again now \(restart 1\)", count=2)
    court.link.wait_for_toast(NO_PICTURE)
    wait_for(lambda: len(sink.recordings) > publishers, "the next encoder at the ingest", 60)
    wait_for_picture_after(dropped, sink)
    print(f"live {dropped - live:.0f} s; picture back {time.time() - dropped:.0f} s after the drop")
    court.link.wait_for_toast(PICTURE_AGAIN, 60)
    told = [NO_PICTURE, PICTURE_AGAIN, NO_PICTURE, PICTURE_AGAIN]
    assert [f"^{text}$" for text in picture_toasts(court)] == told
    assert youtube.broadcasts[0].status == "live" and court.tile["live"] and len(court.encoders()) == 1


def test_an_ingest_that_never_answers_the_handshake_is_told_and_retried_soon(club, youtube, open_link):
    club.add_court(audio=False)
    court = Court(club, open_link)
    court.go_live()
    sink = youtube.wait_for_broadcast().sink
    sink.ignore_next()

    wait_for(lambda: sink.connections, "the encoder's connection", 60)
    connected = time.time()
    court.link.wait_for_toast(NO_PICTURE, 30)
    told = time.time()
    court.wait_for_log(r"YouTube FFmpeg made no progress for \d+ s; starting it again now")
    court.wait_for_log(r"Starting YouTube FFmpeg \(unexpected-exit\)")
    print(f"told and retried {told - connected:.0f} s after the connection")
    sink.resume()

    court.wait_until_live()
    wait_for_picture_after(time.time(), sink)
    court.link.wait_for_toast(PICTURE_AGAIN, 60)


def live_for_ninety_minutes(club, youtube, open_link):
    club.add_court(audio=False)
    court = Court(club, open_link)
    court.go_live(duration_min=90)
    court.wait_until_live()
    (broadcast,) = youtube.broadcasts
    return court, broadcast


def test_an_ingest_that_is_down_for_a_minute_gets_its_picture_back_soon_after(club, youtube, open_link):
    court, broadcast = live_for_ninety_minutes(club, youtube, open_link)
    broadcast.sink.refuse()
    refused = time.time()
    court.wait_for_log("YouTube FFmpeg exited unexpectedly; starting it again", count=2, timeout=60)
    time.sleep(max(0, refused + 60 - time.time()))  # the outage itself
    broadcast.sink.accept()
    back = time.time()

    wait_for_picture_after(back, broadcast.sink, 70)
    print(f"picture back {time.time() - back:.1f} s after the ingest")
    court.link.wait_for_toast("^Court 1: YouTube receives the picture again$")
    log = court.station.log()
    restarts = re.findall(r"starting it again (?:now|in \d+ s) \(restart (\d+)\)", log)
    assert [int(number) for number in restarts] == list(range(1, len(restarts) + 1))
    assert log.count("Starting YouTube FFmpeg (unexpected-exit") == len(restarts)
    # Each encoder but the first ended because the ingest refused it, which its last words say.
    assert len(re.findall(r"YouTube FFmpeg stderr: .*Connection refused", log)) >= len(restarts) - 1 >= 1
    assert broadcast.status == "live" and court.tile["live"] and len(court.encoders()) == 1


@pytest.mark.long
def test_an_encoder_that_cannot_reach_its_ingest_is_started_once_a_minute_and_the_operator_is_told(
    club, youtube, open_link
):
    court, broadcast = live_for_ninety_minutes(club, youtube, open_link)
    broadcast.sink.refuse()
    starts = []
    for count in range(1, 9):
        court.wait_for_log(r"Starting YouTube FFmpeg \(unexpected-exit", count=count, timeout=150)
        starts.append(time.time())
        if count == 2:
            court.link.wait_for_toast("^Court 1: YouTube receives no picture; the encoder is being started again$")
    gaps = [later - earlier for earlier, later in zip(starts, starts[1:])]
    print("seconds between starts:", [round(gap) for gap in gaps])
    assert all(gap >= 59 for gap in gaps[-2:])
    assert broadcast.status == "live" and court.tile["live"]


@pytest.mark.long
@pytest.mark.parametrize("kbps, round_trip_ms", [(4_000, 300)])
def test_an_ingest_far_away_gets_the_whole_picture_without_falling_behind(
    club, youtube, open_link, kbps, round_trip_ms, tmp_path
):
    path = LongPath(round_trip_ms)
    try:
        youtube.far = path
        camera = club.add_court(kbps=kbps, grain=16, audio=False)
        court = Court(club, open_link)
        court.go_live()
        court.wait_until_live()
        live = time.time()
        time.sleep(max(0, live + 180 - time.time()))  # the broadcast that is measured
        sink = youtube.broadcasts[0].sink
        newest = tmp_path / "newest.flv"
        shutil.copyfile(sink.recordings[-1], newest)
        end = time.time()
        files = [*sink.recordings[:-1], newest]
        received = sorted({round(each, 3) for file in files for each in capture_times(file) if each})
    finally:
        path.close()

    lag = end - received[-1]
    # The frames filmed while live, but for the last seconds, which may still be on their way.
    counted = [each for each in received if live <= each < end - 3]
    share = len(counted) / (camera.options.fps * (end - 3 - live))
    restarts = court.station.log().count("Starting YouTube FFmpeg (") - 1
    print(f"{kbps} kbit/s camera, {round_trip_ms} ms: {restarts} restarts, {share:.0%} delivered, {lag:.1f} s late")
    assert (restarts, share >= 0.95, lag < 3) == (0, True, True)
