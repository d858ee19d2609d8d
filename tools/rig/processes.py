"""What the system says about processes that the rig did not start itself."""

import contextlib
import ctypes
import re
import time
from pathlib import Path


def _status(pid):
    """The fields of its status file; none when it is gone."""
    with contextlib.suppress(OSError):
        lines = Path(f"/proc/{pid}/status").read_text().splitlines()
        return {name: value.strip() for name, _, value in (line.partition(":") for line in lines)}
    return {}


def is_running(pid):
    """A process that has ended but was not reaped yet is not."""
    return not _status(pid).get("State", "Z").startswith("Z")


def children_of(parent, name):
    """The ids of a process's children that run the program `name`."""
    statuses = {int(entry.name): _status(entry.name) for entry in Path("/proc").glob("[0-9]*")}
    return [pid for pid, status in statuses.items() if (status.get("PPid"), status.get("Name")) == (str(parent), name)]


def processor_seconds(pid):
    """Of all its threads, living or ended. The ticks in /proc are too coarse for a process that does little."""
    clock = ctypes.c_int()
    if error := ctypes.CDLL(None).clock_getcpuclockid(pid, ctypes.byref(clock)):
        raise OSError(error, f"process {pid} has no clock")
    return time.clock_gettime(clock.value)


def megabytes(pid, kind="Pss"):
    """Its proportional set size, in which a page that n processes share counts 1/n. "Pss_Anon" leaves files out."""
    sizes = Path(f"/proc/{pid}/smaps_rollup").read_text()
    return int(re.search(rf"^{kind}: +(\d+) kB", sizes, re.MULTILINE)[1]) / 1024


def peak_megabytes(pid, since_now=False):
    """The most it has held resident; with `since_now`, the peak is first brought down to what it holds now."""
    if since_now:
        Path(f"/proc/{pid}/clear_refs").write_text("5")
    return int(_status(pid)["VmHWM"].split()[0]) / 1024


def command_line(pid):
    """Its arguments; none when it is gone."""
    with contextlib.suppress(OSError):
        return Path(f"/proc/{pid}/cmdline").read_text().split("\0")[:-1]
    return []
