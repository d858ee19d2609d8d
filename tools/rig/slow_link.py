"""A link to a camera that carries its picture at a bounded rate, as a radio bridge out to a court does."""

import socket
import threading
import time

_PIECE = 16 << 10


class SlowLink:
    """Relays each connection to `target`, the camera's side capped at `bytes_per_second`. While the station does not
    read, the camera holds what it films, and afterwards it comes no faster than the link allows."""

    def __init__(self, target, bytes_per_second, towards_target=False):
        """`towards_target`: caps what the connection sends to the target instead, as a slow uplink would."""
        self._target, self._rate, self._towards_target = target, bytes_per_second, towards_target
        self._listener = socket.create_server((target[0], 0))
        self.port = self._listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self._listener.close()

    def _accept(self):
        while True:
            try:
                near, _ = self._listener.accept()
            except OSError:
                return
            far = socket.create_connection(self._target, timeout=10)
            far.settimeout(None)
            up, down = (self._rate, None) if self._towards_target else (None, self._rate)
            threading.Thread(target=self._carry, args=(near, far, up), daemon=True).start()
            threading.Thread(target=self._carry, args=(far, near, down), daemon=True).start()

    @staticmethod
    def _carry(source, sink, rate):
        due = time.monotonic()
        try:
            while piece := source.recv(_PIECE):
                sink.sendall(piece)
                if rate:
                    # A link that stood idle saves up no capacity.
                    due = max(due, time.monotonic()) + len(piece) / rate
                    time.sleep(max(0.0, due - time.monotonic()))
        except OSError:
            pass
        finally:
            for end in (source, sink):
                end.close()
