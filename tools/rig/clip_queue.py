"""The station's upload queue, as it lies on disk."""

import json
import os
import sqlite3
from contextlib import closing


def seed_clip(station, name="Court-c1-1-2025-03-14T09-26-53.mp4", size=200_000, **fields):
    """Leaves a clip of random bytes waiting for upload, as a run that was killed would. Returns its path.
    The station finds it at its next start. `fields` change the upload record."""
    clip = station.user_data / "streams" / "output" / f"buffer-{station.first_port}" / name
    ticket = station.user_data / "pending-uploads" / f"{name}.json"
    record = {"courtId": "c1", "courtName": "Court 1", "description": "", "sponsors": [], "tags": []}
    record |= {"file": str(clip), "filename": name, "created_at": "2025-03-14T09:26:53", **fields}
    for path, content in (clip, os.urandom(size)), (ticket, json.dumps(record).encode()):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)
    return clip


def open_jobs(station):
    """A connection to "jobs.db" for a `with` block."""
    return closing(sqlite3.connect(station.user_data / "jobs.db", timeout=10, isolation_level=None))


def job_statuses(station):
    with open_jobs(station) as jobs:
        return [status for (status,) in jobs.execute("SELECT status FROM jobs ORDER BY id")]
