"""Another user of the station's machine, who holds many connections of its own and knocks on the station's ports."""

import contextlib
import json
import os
import pwd
import subprocess
import sys

# Run as that user: holds `held` connections to a listener of its own, then floods each port with some hundred
# connections a second that greet as a window would: far more than a station slow to take them can take, and few enough
# that what the flood leaves behind does not crowd the machine's other tests. Prints how many bytes the station sent it,
# and how many knocks each port took in the flood's second half, which shows that it went on to the end.
FLOOD = """
import collections, json, resource, socket, sys, threading, time
held_count, seconds, ports = int(sys.argv[1]), float(sys.argv[2]), [int(port) for port in sys.argv[3:]]
_, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
listener = socket.create_server(("127.0.0.1", 0), backlog=1024)
held = []
for _ in range(held_count):
    held.append(socket.create_connection(listener.getsockname()))
    held.append(listener.accept()[0])
print("holding", flush=True)
got, lock, end = 0, threading.Lock(), time.monotonic() + seconds
late = {port: 0 for port in ports}

def knock(port):
    global got
    waiting = collections.deque()
    while time.monotonic() < end:
        try:
            connection = socket.create_connection(("127.0.0.1", port), timeout=1)
            connection.sendall(b"ui\\n")
            connection.setblocking(False)
            waiting.append((time.monotonic(), connection))
            if time.monotonic() > end - seconds / 2:
                with lock:
                    late[port] += 1
            time.sleep(0.01)
        except OSError:
            pass
        while waiting and (time.monotonic() - waiting[0][0] > 0.5 or len(waiting) > 1000):
            connection = waiting.popleft()[1]
            # Not select(): the held connections put every knock's descriptor above the 1024 that it can watch.
            try:
                piece = connection.recv(1 << 16)
                with lock:
                    got += len(piece)
            except OSError:  # nothing came
                pass
            connection.close()

threads = [threading.Thread(target=knock, args=(port,)) for port in ports for _ in range(2)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
print(json.dumps({"read": got, "late_knocks": list(late.values())}), flush=True)
"""


class Neighbour:
    """A user made for the test, and removed with `close`. Needs root."""

    def __init__(self):
        self.name = f"rig{os.getpid()}"
        subprocess.run(["useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", self.name], check=True)
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        self._flood = None

    def flood(self, ports, held=5000, seconds=20):
        """Starts holding and knocking, and returns once all `held` connections are open."""
        # Descriptors for both ends of what it holds, and for its knocks, whatever this process may have.
        as_neighbour = ["prlimit", f"--nofile={2 * held + 10_000}", "--", "setpriv", f"--reuid={self.uid}",
                        f"--regid={self.gid}", "--clear-groups"]
        self._flood = subprocess.Popen(
            [*as_neighbour, sys.executable, "-c", FLOOD, str(held), str(seconds), *map(str, ports)],
            stdout=subprocess.PIPE, text=True,
        )
        assert self._flood.stdout.readline().strip() == "holding"

    def outcome(self):
        """Waits for the flood to end, and gives the bytes that it was sent and, for each port, its knocks in the
        flood's second half."""
        output, _ = self._flood.communicate(timeout=60)
        outcome = json.loads(output.splitlines()[-1])
        return outcome["read"], outcome["late_knocks"]

    def close(self):
        if self._flood and self._flood.poll() is None:
            self._flood.kill()
            self._flood.wait()
        with contextlib.suppress(subprocess.CalledProcessError):
            subprocess.run(["userdel", self.name], check=True, capture_output=True)
