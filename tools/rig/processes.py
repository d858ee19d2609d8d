"""What the system says about processes that the rig did not start itself."""

import contextlib
import ctypes
import os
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


def thread_names(pid):
    """Of the threads that it runs; a thread that ends while they are read is left out."""
    names = []
    for comm in Path(f"/proc/{pid}/task").glob("*/comm"):
        with contextlib.suppress(FileNotFoundError):
            names.append(comm.read_text().strip())
    return names


def open_files(pid):
    """What its descriptors refer to; none when it has ended. One that it closes while they are read is left out."""
    files = set()
    with contextlib.suppress(OSError):
        for entry in Path(f"/proc/{pid}/fd").iterdir():
            with contextlib.suppress(FileNotFoundError):
                files.add(os.readlink(entry))
    return files


def connection_to(pid, port):
    """Its TCP connection to `port` on this machine, as `open_files` names it; none when it holds none. The table of
    connections is read in pieces while others come and go, so a look may miss one that is there: one that was found
    is best watched with `open_files`."""
    files = open_files(pid)
    for line in Path("/proc/net/tcp").read_text().splitlines()[1:]:
        columns = line.split()
        if int(columns[2].split(":")[1], 16) == port and (name := f"socket:[{columns[9]}]") in files:
            return name
    return None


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
