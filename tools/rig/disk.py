"""A disk that is small enough to fill."""

import contextlib
import shutil
import subprocess
import threading
from pathlib import Path

from rig.namespace import Namespace
from rig.waiting import wait_for


class SmallDisk(Namespace):
    """Puts `folder` and what it holds on a disk of its own. A program that resolves links, as SQLite does, finds the
    folder only under `wrapper`."""

    def __init__(self, folder, megabytes=64):
        super().__init__("mount")
        mount_point = folder.with_name("disk")
        mount_point.mkdir()
        mount = ["mount", "-t", "tmpfs", "-o", f"size={megabytes}m", "small-disk", mount_point]
        subprocess.run([*self.wrapper, *mount], check=True)

        self._root = Path(f"/proc/{self._holder.pid}/root{mount_point}")
        folder.symlink_to(shutil.move(folder, self._root))

    @contextlib.contextmanager
    def full(self):
        """While this lasts, whatever space is freed is taken at once."""
        filler, freed = self._root / "filler", threading.Event()

        def keep_full():
            with open(filler, "wb", buffering=0) as file:
                while not freed.wait(0.001):
                    with contextlib.suppress(OSError):
                        file.write(bytes(1 << 20))

        thread = threading.Thread(target=keep_full)
        thread.start()
        try:
            wait_for(lambda: shutil.disk_usage(self._root).free == 0, "the disk to fill")
            yield
        finally:
            freed.set()
            thread.join()
            filler.unlink()
