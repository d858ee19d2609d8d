"""A network of a test's own, for what is multicast or broadcast and must not reach the real one."""

import socket
import subprocess
import sys

from rig.namespace import Namespace

_HAND_OVER_A_SOCKET = "import socket; socket.send_fds(socket.socket(fileno=0), [b'.'], [socket.socket().detach()])"


class Network(Namespace):
    """A network namespace with loopback and one interface. A test gets in with `new_socket`."""

    def __init__(self, *addresses):
        super().__init__("net")
        steps = ["link add name lan type veth peer name switch"]
        steps += [f"link set dev {name} up" for name in ("lo", "lan", "switch")]
        steps += [f"address add {address}/24 dev lan" for address in addresses]
        subprocess.run([*self.wrapper, "ip", "-batch", "-"], input="\n".join(steps), text=True, check=True)

    def new_socket(self):
        """A TCP socket inside: a socket stays in the namespace where it was made, whoever holds it."""
        ours, theirs = socket.socketpair()
        with ours, theirs:
            subprocess.run([*self.wrapper, sys.executable, "-c", _HAND_OVER_A_SOCKET], stdin=theirs, check=True)
            return socket.socket(fileno=socket.recv_fds(ours, 1, 1)[1][0])
