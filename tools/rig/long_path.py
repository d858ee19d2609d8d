"""A far side for what must cross a long network path: a network namespace of its own, reached through a pair of TUN
devices that hold every packet for half the round trip each way, at the packet size of a real path. Needs root.

Run as a module, it is the delay itself: `python3 -m rig.long_path NAMESPACE INDEX ROUND_TRIP_MS`."""

import ctypes
import fcntl
import heapq
import itertools
import os
import select
import struct
import subprocess
import sys
import time

_MTU = 1500
_CLONE_NEWNET = 0x40000000
_TUNSETIFF, _IFF_TUN, _IFF_NO_PI = 0x400454CA, 0x0001, 0x1000


def _addresses(index):
    """Of this side and of the far one: in the range kept for benchmarks, where no real host answers."""
    return f"198.18.{index}.1", f"198.19.{index}.2"


class LongPath:
    """Things started through `command` run on the far side, at `far_address`, `round_trip_ms` away from here."""

    def __init__(self, round_trip_ms):
        self.index, self.namespace = _claim_namespace()
        self.near_address, self.far_address = _addresses(self.index)
        argv = [sys.executable, "-m", "rig.long_path", self.namespace, str(self.index), str(round_trip_ms)]
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        self._delay = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True, cwd=here)
        if self._delay.stdout.readline().strip() != "ready":
            self.close()
            raise RuntimeError("the long path did not come up")

    def command(self, argv):
        return ["ip", "netns", "exec", self.namespace, *argv]

    def close(self):
        self._delay.kill()
        self._delay.wait()
        subprocess.run(["ip", "netns", "delete", self.namespace], check=False)


def _claim_namespace():
    """The first free one, however many paths are made side by side."""
    for index in range(1, 255):
        name = f"mavlix-far-{index}"
        if subprocess.run(["ip", "netns", "add", name], capture_output=True).returncode == 0:
            return index, name
    raise RuntimeError("no free network namespace")


def _open_tun(name):
    device = os.open("/dev/net/tun", os.O_RDWR | os.O_CLOEXEC)
    fcntl.ioctl(device, _TUNSETIFF, struct.pack("16sH", name.encode(), _IFF_TUN | _IFF_NO_PI))
    os.set_blocking(device, False)
    return device


def _in_namespace(path, libc, make):
    """Runs `make` with this thread in the namespace at `path`, and comes back."""
    home = os.open("/proc/self/ns/net", os.O_RDONLY)
    target = os.open(path, os.O_RDONLY)
    try:
        if libc.setns(target, _CLONE_NEWNET) != 0:
            raise OSError(ctypes.get_errno(), "setns")
        return make()
    finally:
        libc.setns(home, _CLONE_NEWNET)
        os.close(target)
        os.close(home)


def _run(namespace, index, round_trip_ms):
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    near_address, far_address = _addresses(index)
    near_name, far_name = f"mavlix-n{index}", f"mavlix-f{index}"
    near = _open_tun(near_name)
    far = _in_namespace(f"/run/netns/{namespace}", libc, lambda: _open_tun(far_name))
    for prefix, device, mine, theirs in (
        ([], near_name, near_address, far_address),
        (["ip", "netns", "exec", namespace], far_name, far_address, near_address),
    ):
        script = f"ip link set lo up; ip link set {device} mtu {_MTU} up; ip addr add {mine}/32 dev {device}; "
        script += f"ip route add {theirs}/32 dev {device} src {mine}"
        subprocess.run([*prefix, "sh", "-c", script], check=True)
    print("ready", flush=True)

    # Each packet waits half the round trip, and then goes out of the other device in the order it came.
    one_way = round_trip_ms / 2000
    other = {near: far, far: near}
    waiting, order = [], itertools.count()
    while True:
        timeout = max(0.0, waiting[0][0] - time.monotonic()) if waiting else 1.0
        readable, _, _ = select.select([near, far], [], [], timeout)
        arrived = time.monotonic()
        for device in readable:
            while True:
                try:
                    packet = os.read(device, 65536)
                except BlockingIOError:
                    break
                heapq.heappush(waiting, (arrived + one_way, next(order), other[device], packet))
        now = time.monotonic()
        while waiting and waiting[0][0] <= now:
            _, _, device, packet = heapq.heappop(waiting)
            try:
                os.write(device, packet)
            except OSError:
                pass  # a full device drops it, as a congested link would


if __name__ == "__main__":
    _run(sys.argv[1], int(sys.argv[2]), float(sys.argv[3]))
