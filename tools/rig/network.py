"""A network of a test's own, for what is multicast or broadcast and must not reach the real one."""

import subprocess


class Network:
    """A network namespace with loopback and one interface, which needs no privileges.
    Whatever is started under the command `wrapper` lives in it, out of reach of the test's own sockets."""

    def __init__(self, *addresses):
        holder = ["unshare", "--map-root-user", "--net", "sh", "-c", "echo ready && exec cat"]
        self._holder = subprocess.Popen(holder, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        assert self._holder.stdout.readline(), "cannot make a network namespace"
        self.wrapper = ("nsenter", f"--target={self._holder.pid}", "--user", "--net", "--preserve-credentials")

        steps = ["link add name lan type veth peer name switch"]
        steps += [f"link set dev {name} up" for name in ("lo", "lan", "switch")]
        steps += [f"address add {address}/24 dev lan" for address in addresses]
        subprocess.run([*self.wrapper, "ip", "-batch", "-"], input="\n".join(steps), text=True, check=True)

    def close(self):
        self._holder.communicate()
