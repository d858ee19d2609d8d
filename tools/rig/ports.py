"""Ports that nothing else on this machine is using, however many rigs run side by side."""

import random
import socket

BLOCK_SIZE = 40
FANOUT_OFFSET = 9000  # a court's recorder reads from its stream port plus this

# Both a block and its fan-out ports lie below the range that the system hands out by itself.
_BLOCKS = range(10_000, 10_000 + FANOUT_OFFSET, BLOCK_SIZE)


class PortBlock:
    """Consecutive ports, reserved until `close` by a listener on the first of them."""

    def __init__(self):
        # Apart from the tests' seeded generator: workers that share a seed would all try the same blocks in turn.
        for first in random.SystemRandom().sample(_BLOCKS, len(_BLOCKS)):
            try:
                self._claim = socket.create_server(("127.0.0.1", first))
            except OSError:
                continue
            self._free = list(range(first + 1, first + BLOCK_SIZE))
            return
        raise RuntimeError("no free block of ports")

    def take(self, count=1):
        """Hands out `count` consecutive ports and returns the first."""
        taken, self._free = self._free[:count], self._free[count:]
        assert len(taken) == count, "the block is used up"
        return taken[0]

    def close(self):
        self._claim.close()
