"""Waiting for something to happen, never for a fixed time."""

import time


def wait_for(condition, what, timeout=30, interval=0.05):
    """Polls `condition` until it gives something true, and returns that."""
    deadline = time.monotonic() + timeout
    while not (result := condition()):
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited {timeout} s in vain for {what}")
        time.sleep(interval)
    return result
