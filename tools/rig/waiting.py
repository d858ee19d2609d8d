"""Waiting for something to happen, never for a fixed time."""

import time
from contextlib import suppress


def wait_for(condition, what, timeout=30, interval=0.05):
    """Polls `condition` until it gives something true, and returns that."""
    deadline = time.monotonic() + timeout
    while not (result := condition()):
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited {timeout} s in vain for {what}")
        time.sleep(interval)
    return result


def until_it_works(action, done, what, attempts=10):
    """A desktop may lose a click or a key that comes the instant a window or menu appears or goes: no person is that
    quick. This does it again while nothing shows that it worked."""
    for _ in range(attempts - 1):
        action()
        with suppress(TimeoutError):
            return wait_for(done, what, timeout=3)
    action()
    return wait_for(done, what)
