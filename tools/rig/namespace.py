"""Namespaces of a test's own, in which it may do what otherwise takes root."""

import subprocess


class Namespace:
    """A namespace of one `kind`, "net" or "mount". Whatever is started under the command `wrapper` lives in it."""

    def __init__(self, kind):
        holder = ["unshare", "--map-root-user", f"--{kind}", "sh", "-c", "echo ready && exec cat"]
        self._holder = subprocess.Popen(holder, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        assert self._holder.stdout.readline(), f"cannot make a {kind} namespace"
        self.wrapper = ("nsenter", f"--target={self._holder.pid}", "--user", f"--{kind}", "--preserve-credentials")

    def close(self):
        self._holder.communicate()
