"""A network of a test's own, for what is multicast or broadcast and must not reach the real one."""

import socket
import subprocess
import sys

_HAND_OVER_A_SOCKET = "import socket; socket.send_fds(socket.socket(fileno=0), [b'.'], [socket.socket().detach()])"


class Network:
    """A network namespace with loopback and one interface, which needs no privileges.
    Whatever is started under the command `wrapper` lives in it, and a test gets in with `new_socket`."""

    def __init__(self, *addresses):
        holder = ["unshare", "--map-root-user", "--net", "sh", "-c", "echo ready && exec cat"]
        self._holder = subprocess.Popen(holder, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        assert self._holder.stdout.readline(), "cannot make a network namespace"
        self.wrapper = ("nsenter", f"--target={self._holder.pid}", "--user", "--net", "--preserve-credentials")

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

    def close(self):
        self._holder.communicate()
