"""What the system says about processes that the rig did not start itself."""

import contextlib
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
