"""The camera's process. It reads lines of JSON: first its options, then changes to its state. It answers each with
the requests it has granted, and ends with its input, so that it never outlives whoever started it."""

import json
import os
import sys
import threading

from rig.camera.discovery import Responder
from rig.camera.options import Options, State
from rig.camera.rtsp import RtspServer
from rig.camera.web import WebServer


def main():
    options = Options(**json.loads(input()))
    state = State(options.locked_out)
    servers = [RtspServer(options, state), WebServer(options, state)]
    if options.discoverable:
        servers.append(Responder(options))
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()

    print("[]", flush=True)
    for line in sys.stdin:
        message = json.loads(line)
        if message == {"filmed": None}:
            print(json.dumps(state.filmed), flush=True)
            continue
        vars(state).update(message)
        print(json.dumps(state.requests), flush=True)
    os._exit(0)  # the streams' threads are not to be waited for


if __name__ == "__main__":
    main()
