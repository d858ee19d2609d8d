"""An RTMP ingest that keeps what it is sent."""

import itertools
import signal
import subprocess
import threading

from rig.ports import PortBlock
from rig.waiting import wait_for


class RtmpSink:
    """Takes one publisher after the other at `address`, each into a file of its own in `folder`, until `close`. With
    a `far` side (a `LongPath`) it listens there."""

    def __init__(self, folder, stream_key, far=None):
        self._ports = PortBlock()
        self._port = self._ports.take()
        self._far = far
        self.address = f"rtmp://{far.far_address if far else '127.0.0.1'}:{self._port}/live2"
        self.stream_key = stream_key
        self._folder = folder
        self._folder.mkdir(parents=True)
        self._lock = threading.Lock()
        self._closed = False
        self._listener = None
        self._current = None
        self._accepting = threading.Event()
        self._accepting.set()
        self._thread = threading.Thread(target=self._serve, name="rtmp sink", daemon=True)
        self._thread.start()

    @property
    def recordings(self):
        """One FLV file per publisher, oldest first. The last grows while its publisher stays."""
        return sorted(self._folder.glob("*.flv"))

    @property
    def receiving(self):
        return self._current in self.recordings

    def stall(self):
        """Reads nothing more, though the connection stays."""
        self._listener.send_signal(signal.SIGSTOP)

    def resume(self):
        """Reads again where `stall` left off."""
        self._listener.send_signal(signal.SIGCONT)

    def ignore_next(self):
        """Takes the next publisher's connection, and never answers its handshake."""
        wait_for(self._listening, "the ingest to listen")
        self.stall()

    def drop(self):
        """Drops the publisher, and takes the next one."""
        with self._lock:
            self._listener.kill()

    def refuse(self):
        """Drops the publisher and refuses connections until `accept`, as an ingest that is down."""
        with self._lock:
            self._accepting.clear()
            self._listener.kill()

    def accept(self):
        self._accepting.set()

    def close(self):
        with self._lock:
            self._closed = True
            self._accepting.set()
            if self._listener:
                self._listener.kill()
        self._thread.join()
        self._ports.close()

    @property
    def connections(self):
        """Publishers connected, whether or not they were taken."""
        return self._sockets("01")

    def _listening(self):
        return self._sockets("0A") > 0

    def _sockets(self, state):
        table = f"/proc/{self._listener.pid}/net/tcp" if self._far else "/proc/net/tcp"  # as the sink sees them
        with open(table) as rows:
            fields = [row.split() for row in list(rows)[1:]]
        return sum(1 for each in fields if each[1].endswith(f":{self._port:04X}") and each[3] == state)

    def _serve(self):
        command = ["setpriv", "--pdeathsig", "KILL", "ffmpeg", "-v", "fatal", "-nostdin"]
        if self._far:
            command = self._far.command(command)
        if not self._far:  # or loopback's buffers hide a stall for minutes; a real path has its own packet size
            command += ["-tcp_mss", "536", "-recv_buffer_size", "8192"]
        command += ["-listen", "1", "-i", f"{self.address}/{self.stream_key}", "-c", "copy", "-flush_packets", "1"]
        for number in itertools.count(1):
            self._accepting.wait()
            with self._lock:
                if self._closed:
                    return
                self._current = self._folder / f"{number:03}.flv"
                self._listener = subprocess.Popen([*command, self._current])
            self._listener.wait()
