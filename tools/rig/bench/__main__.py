"""Measures clubs of several sizes, one after another, and prints the figures as a Markdown table."""

import sys
import tempfile
from contextlib import ExitStack, closing
from pathlib import Path

from rig.bench.presses import ClipSteps, judge_all, press_all, press_one
from rig.bench.usage import Usage
from rig.cloud import Cloud
from rig.club import Club
from rig.station import Station

CAMERA = {"size": (1280, 720), "fps": 25, "kbps": 4000, "audio": True}
SETTLED_SECONDS = 10  # of footage: by then the start-up's own work is over


def measure(executable, courts, folder, cleanup):
    """One column of the table."""
    station = cleanup.enter_context(closing(Station(executable, folder / "station")))
    cloud = cleanup.enter_context(closing(Cloud(folder / "cloud")))
    club = cleanup.enter_context(closing(Club(station, cloud)))
    steps = ClipSteps(station, folder / "by-hand")
    for _ in range(courts):
        club.add_court(**CAMERA)
    cloud.start()
    club.start()

    club.wait_for_footage(SETTLED_SECONDS)
    first = Usage.of(station)
    club.wait_for_footage()
    full = Usage.of(station)
    service_load, ffmpeg_load = full.cores_since(first)
    by_station, by_hand = press_one(club, steps)
    pressed, ended = press_all(club, folder / "footage")
    last = Usage.of(station)

    # Reading every frame back needs the whole machine.
    station.stop()
    club.close()
    right, unbroken = judge_all(cloud.videos.uploads, folder / "footage", pressed, ended)

    return {
        "Service's processor time / its ffmpeg children's": (
            f"**{service_load / ffmpeg_load:.1%}** ({service_load:.2%} / {ffmpeg_load:.1%} of a core)"
        ),
        "Service's memory (PSS) / its children's": (
            f"**{last.service_mb / last.ffmpeg_mb:.1%}** ({last.service_mb:.0f} / {last.ffmpeg_mb:.0f} MB)"
        ),
        "Service's memory (its data alone) at first, with full buffers, and after the clips": (
            ", ".join(f"{usage.service_mb:.1f} ({usage.service_data_mb:.1f})" for usage in (first, full, last)) + " MB"
        ),
        "Press to upload, less the 10 s wait / the same ffmpeg steps by hand": (
            f"**{by_station / by_hand:.2f}** ({by_station:.1f} / {by_hand:.1f} s)"
        ),
        "All buttons at once: right clips, buffers without a gap": f"**{right}** and **{unbroken}** of {courts}",
    }


def markdown_table(columns):
    figures = next(iter(columns.values()))
    rows = [["Courts", *map(str, columns)], ["---"] * (1 + len(columns))]
    rows += [[figure, *(column[figure] for column in columns.values())] for figure in figures]
    return "\n".join(f"| {' | '.join(row)} |" for row in rows)


def main(executable, *sizes):
    columns = {}
    try:
        for courts in map(int, sizes or (1, 4, 16)):
            print(f"Measuring a club of {courts}...", file=sys.stderr)
            with tempfile.TemporaryDirectory(prefix="mavlix-bench-") as folder, ExitStack() as cleanup:
                columns[courts] = measure(executable, courts, Path(folder), cleanup)
    finally:
        if columns:
            print(markdown_table(columns))


if __name__ == "__main__":
    main(*sys.argv[1:])
