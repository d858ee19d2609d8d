"""Processor time and memory of the service, and of the ffmpeg processes that record."""

import time
from dataclasses import dataclass

from rig.processes import children_of, megabytes, processor_seconds


@dataclass
class Usage:
    """At one moment."""

    taken: float
    service_seconds: float
    service_mb: float
    service_data_mb: float  # without its code, whose share moves as other programs come and go
    ffmpeg_seconds: dict  # by process id
    ffmpeg_mb: float

    @classmethod
    def of(cls, station):
        service = station.process.pid
        ffmpegs = children_of(service, "ffmpeg")
        return cls(
            taken=time.monotonic(),
            service_seconds=processor_seconds(service),
            ffmpeg_seconds={pid: processor_seconds(pid) for pid in ffmpegs},
            service_mb=megabytes(service),
            service_data_mb=megabytes(service, "Pss_Anon"),
            ffmpeg_mb=sum(map(megabytes, ffmpegs)),
        )

    def cores_since(self, earlier):
        """How many cores the service kept busy, and how many its children.
        A child that has ended since is left out, which can only count against the service."""
        elapsed = self.taken - earlier.taken
        ffmpeg = sum(seconds - earlier.ffmpeg_seconds.get(pid, 0) for pid, seconds in self.ffmpeg_seconds.items())
        return (self.service_seconds - earlier.service_seconds) / elapsed, ffmpeg / elapsed
