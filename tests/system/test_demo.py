"""The first command of the README."""

import os
import re
import subprocess
import sys
from pathlib import Path

from rig.camera import capture_times


def test_without_a_terminal_the_demo_ends_after_its_first_clip(pytestconfig, executable, tmp_path):
    env = {"PATH": os.environ["PATH"], "PYTHONPATH": str(pytestconfig.rootpath / "tools"), "TMPDIR": str(tmp_path)}
    command = ["timeout", "300", sys.executable, "-m", "rig.demo", executable]
    demo = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    assert (demo.returncode, demo.stderr) == (0, ""), demo.stdout

    times = capture_times(Path(re.search(r"^ +(/.*\.mp4)$", demo.stdout, re.MULTILINE)[1]))
    assert times[-1] - times[0] > 40
