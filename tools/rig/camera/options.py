"""What kind of camera it is, and what its parts share while it runs."""

from dataclasses import dataclass, field


@dataclass
class Options:
    """The defaults cost next to no processor time, and the password needs escaping wherever it goes."""

    host: str
    port: int
    rtsp_port: int
    label: str
    username: str = "admin"
    password: str = "p@ss:w/rd#1%"
    login: str = "digest"  # what ONVIF demands: "digest", "wsse", or "both" at once
    media: int = 10  # the version of its media service: 10 (without GetServices) or 20
    locked_out: bool = False  # refuses every ONVIF login until its clock is set over ISAPI
    discoverable: bool = False  # off by default, since every rig on this machine would see it
    discovery_addresses: list | None = None  # what it claims its addresses to be, if not the truth
    main_uri: str | None = None  # what it claims its main stream's address to be, if not the truth
    sub_uri: str | None = None  # the same for its sub-stream
    main_path: str = "main"  # where it serves its main stream, query and all; the sub-stream is at "sub"
    sub_profile: bool = True  # whether ONVIF lists the sub-stream
    audio: bool = True  # a steady tone, in G.711 at 8 kHz
    audio_law: str = "mulaw"  # or "alaw", which most cameras send
    size: tuple = (640, 360)  # of the main stream; the sub-stream has at most 640 x 360
    fps: float = 20  # what it declares; the station counts under 15 as dropping frames
    key_frame_seconds: float = 1  # most cameras send one every 2 s
    picture_delay: float = 0  # seconds by which a picture is sent after the sound of its moment, as encoding takes
    kbps: int | None = None  # pads the main stream to this constant bit rate
    grain: int = 0  # levels of noise on each picture, as a real sensor's: an encoder then spends its whole bit rate
    # Every `period` s, its RTP timestamps leap `by` s ahead for `lasting` s and back, while it sends at an even pace,
    # as the clocks of some cameras do: [period, by, lasting]
    timestamp_jumps: list | None = None
    # The kinds of camera whose frames come rarely or unevenly. Each frame still shows its own capture time, and key
    # frames come every `key_frame_seconds` of time or with every frame, whichever is rarer.
    sends_fps: float | None = None  # frames a second that it sends, if not `fps`: night mode declares 25 and sends 1
    frame_gaps: list | None = None  # [shortest, longest] ms between frames, drawn at random: a smart codec
    stall: list | None = None  # [at, lasting]: s after it began, it sends nothing for a while and keeps the connection
    audio_ends: float | None = None  # s after it began, its sound stops and its picture goes on

    def stream_sizes(self):
        return {"main": tuple(self.size), "sub": min(tuple(self.size), (640, 360))}


@dataclass
class State:
    locked_out: bool
    stalled: bool = False
    stalled_streams: list = field(default_factory=list)  # "main" or "sub", stalled alone
    requests: list = field(default_factory=list)
    filmed: list = field(default_factory=list)  # for each viewer of the main stream, the capture times that it sent
