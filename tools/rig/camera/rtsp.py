"""The camera's streams. Each viewer gets an encoder of its own, so a camera that nobody watches costs nothing."""

import functools
import heapq
import itertools
import random
import threading
import time
from fractions import Fraction

import gi
import numpy as np

from rig.camera.scene import Scene

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
gi.require_version("GstRtp", "1.0")
from gi.repository import GLib, Gst, GstRtp, GstRtsp, GstRtspServer  # noqa: E402

_SAMPLE_RATE = 8000
_TONE = (3000 * np.sin(np.arange(2 * _SAMPLE_RATE) * 2 * np.pi * 440 / _SAMPLE_RATE)).astype("<i2")


class _Stamper:
    """Puts the RTP timestamps that a payloader writes `leap` seconds ahead, and changes nothing else: what is sent,
    and when, stays as even as it was."""

    def __init__(self, payloader, clock_rate):
        self.leap = 0
        self._clock_rate = clock_rate
        self._pad = payloader.get_static_pad("src")
        self._pad.add_probe(Gst.PadProbeType.BUFFER, self._restamp)

    def _restamp(self, pad, info):
        buffer = info.get_buffer()
        if not self.leap or buffer.has_flags(_RESTAMPED):
            return Gst.PadProbeReturn.OK
        # A buffer in flight may not be written to: send a changed copy in its place.
        copy = buffer.copy_deep()
        copy.set_flags(_RESTAMPED)
        ok, rtp = GstRtp.RTPBuffer.map(copy, Gst.MapFlags.READ | Gst.MapFlags.WRITE)
        if not ok:
            return Gst.PadProbeReturn.OK
        rtp.set_timestamp((rtp.get_timestamp() + round(self.leap * self._clock_rate)) % (1 << 32))
        rtp.unmap()
        pad.push(copy)
        return Gst.PadProbeReturn.DROP


# Marks a copy as changed already. No payloader sets this flag.
_RESTAMPED = Gst.BufferFlags.LAST
_CLOCK_RATES = {"pay0": 90000, "pay1": _SAMPLE_RATE}


class RtspServer:
    def __init__(self, options, state):
        Gst.init(None)
        self._options = options
        self._state = state
        self._scene = functools.cache(lambda size: Scene(size, options.label, options.grain))
        self._server = GstRtspServer.RTSPServer(address=options.host, service=str(options.rtsp_port))
        self._server.get_thread_pool().set_max_threads(-1)  # a viewer waiting on a stalled stream holds up no other
        self._server.set_auth(_digest_login(options))
        self._server.connect("client-connected", self._on_viewer)
        self._mount("main", options.main_path.partition("?")[0], options.kbps)
        self._mount("sub", "sub", None)
        if not self._server.attach(None):
            raise OSError(f"cannot listen on port {options.rtsp_port}")

    def serve_forever(self):
        GLib.MainLoop().run()

    def _mount(self, name, path, kbps):
        size = self._options.stream_sizes()[name]
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(_pipeline(size, kbps, self._options))
        factory.add_role_from_structure(
            Gst.Structure.new_from_string("viewer, media.factory.access=true, media.factory.construct=true")
        )
        factory.connect("media-configure", self._on_stream, name)
        self._server.get_mount_points().add_factory(f"/{path}", factory)

    def _on_stream(self, _, media, name):
        self._state.requests.append(f"DESCRIBE /{name}")
        _Feed(media, name, self._scene(self._options.stream_sizes()[name]), self._options, self._state)

    def _on_viewer(self, server, viewer):
        sessions = []

        def end_sessions(_):
            # A killed viewer says no goodbye, and its encoder would run on until the session expired.
            while sessions:
                server.get_session_pool().remove(sessions.pop())

        viewer.connect("new-session", lambda _, session: sessions.append(session))
        viewer.connect("closed", end_sessions)


def _digest_login(options):
    token = GstRtspServer.RTSPToken()
    token.set_string("media.factory.role", "viewer")
    auth = GstRtspServer.RTSPAuth()
    auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
    auth.add_digest(options.username, options.password, token)
    return auth


def _pipeline(size, kbps, options):
    # Every track comes from an appsrc: beside a seekable source, PLAY fails.
    source = "appsrc is-live=true format=time name"
    fps = Fraction(options.fps).limit_denominator(1001)
    fraction = f"{fps.numerator}/{fps.denominator}"
    rate = f"pass=cbr bitrate={kbps} option-string=nal-hrd=cbr" if kbps else "pass=quant quantizer=23"
    text = (
        f"{source}=video caps=video/x-raw,format=I420,width={size[0]},height={size[1]},framerate={fraction}"
        f" ! x264enc threads=1 speed-preset=ultrafast tune=zerolatency"
        f" key-int-max={max(1, round(_sent_fps(options) * options.key_frame_seconds))} {rate}"
        " ! rtph264pay name=pay0 pt=96 config-interval=-1"
    )
    if options.audio:
        law = {"mulaw": "mulawenc ! rtppcmupay", "alaw": "alawenc ! rtppcmapay"}[options.audio_law]
        text += f" {source}=audio caps=audio/x-raw,format=S16LE,layout=interleaved,channels=1,rate={_SAMPLE_RATE}"
        text += f" ! {law} name=pay1"
    return f"( {text} )"


def _sent_fps(options):
    if options.frame_gaps:
        return 2000 / sum(options.frame_gaps)
    return options.sends_fps or options.fps


def _frame_moments(options):
    """When it films each frame, in seconds since it began."""
    if options.frame_gaps:
        draw = random.Random(options.label)  # the same uneven pace at every start
        shortest, longest = options.frame_gaps
        moment = 0
        while True:
            yield moment
            moment += draw.uniform(shortest, longest) / 1000
    pace = options.sends_fps or options.fps
    for index in itertools.count():
        yield index / pace


def _merged(*timelines):
    """The items of each timeline of (moment, ...), in the order of their moments; the first timeline goes first on a
    tie."""
    return heapq.merge(*timelines, key=lambda item: item[0])


class _Feed:
    """Films for one viewer, in real time. After a hiccup it catches up, so time stamps and time codes stay even."""

    def __init__(self, media, name, scene, options, state):
        self._name = name
        self._scene = scene
        self._options = options
        self._picture_delay = round(options.picture_delay * options.fps) / options.fps  # whole frames
        self._state = state
        self._video, self._audio = (media.get_element().get_by_name(name) for name in ("video", "audio"))
        self._jumps = options.timestamp_jumps if name == "main" else None
        payloaders = ((media.get_element().get_by_name(name), rate) for name, rate in _CLOCK_RATES.items())
        self._stampers = [_Stamper(payloader, rate) for payloader, rate in payloaders if payloader and self._jumps]
        self._ended = threading.Event()
        media.connect("unprepared", lambda _: self._ended.set())
        self._waiting = self._video.connect("need-data", self._begin)

    def _begin(self, *_):
        self._video.disconnect(self._waiting)
        threading.Thread(target=self._film, daemon=True).start()

    def _film(self):
        began, began_on_wall = time.monotonic(), time.time()
        filmed = []
        if self._name == "main":
            self._state.filmed.append(filmed)
        for elapsed, track, shot in _merged(self._pictures(), self._sound()):
            if self._ended.wait(began + elapsed - time.monotonic()):
                return
            if self._silent(elapsed):
                continue
            if self._jumps:
                self._leap(elapsed)
            if track == "video":
                self._push(self._video, self._scene.frame(began_on_wall + shot), shot)
                filmed.append(round(began_on_wall + shot, 3))  # as the time code has it
            else:
                first, last = shot
                self._push(self._audio, _TONE[first % _SAMPLE_RATE :][: last - first].tobytes(), first / _SAMPLE_RATE)

    def _pictures(self):
        """(when it is sent, "video", when it was filmed), as encoding holds each picture back."""
        return ((shot + self._picture_delay, "video", shot) for shot in _frame_moments(self._options))

    def _sound(self):
        """(when it is sent, "audio", its first and last sample): in pieces as long as a frame, or 50 ms at most."""
        if not self._audio:
            return
        pieces = max(self._options.fps, 20)  # a second
        ends = self._options.audio_ends
        for index in itertools.count():
            first, last = (int(n * _SAMPLE_RATE // pieces) for n in (index, index + 1))
            if ends is not None and first / _SAMPLE_RATE >= ends:
                return
            yield first / _SAMPLE_RATE, "audio", (first, last)

    def _silent(self, elapsed):
        if self._state.stalled or self._name in self._state.stalled_streams:
            return True
        stall = self._options.stall
        return bool(stall) and stall[0] <= elapsed < stall[0] + stall[1]

    def _leap(self, elapsed):
        """Sets how far the timestamps that it sends are ahead of the time it has filmed for."""
        period, by, lasting = self._jumps
        for stamper in self._stampers:
            stamper.leap = by if 0 < elapsed % period <= lasting else 0

    @staticmethod
    def _push(source, data, elapsed):
        buffer = Gst.Buffer.new_wrapped(data)
        buffer.pts = round(elapsed * Gst.SECOND)
        source.emit("push-buffer", buffer)
