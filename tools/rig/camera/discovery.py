"""The camera's answer to WS-Discovery probes."""

import socket
from xml.etree import ElementTree

from rig.camera import onvif

_GROUP = ("239.255.255.250", 3702)
_ADDRESSING = "http://schemas.xmlsoap.org/ws/2004/08/addressing"
_DISCOVERY = "http://schemas.xmlsoap.org/ws/2005/04/discovery"


class Responder:
    """Listens on the interface of the camera's address."""

    def __init__(self, options):
        self._options = options
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self._socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._socket.bind(_GROUP)
        membership = socket.inet_aton(_GROUP[0]) + socket.inet_aton(options.host)
        self._socket.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)

    def serve_forever(self):
        while True:
            message, sender = self._socket.recvfrom(65_535)
            probe = ElementTree.fromstring(message)
            if "NetworkVideoTransmitter" in probe.findtext(f".//{{{_DISCOVERY}}}Probe/{{{_DISCOVERY}}}Types", ""):
                self._socket.sendto(self._match(probe.findtext(f".//{{{_ADDRESSING}}}MessageID")).encode(), sender)

    def _match(self, probe_id):
        hosts = ("[fe80::1]", self._options.host)
        claimed = self._options.discovery_addresses
        addresses = " ".join(claimed or (f"http://{host}:{self._options.port}{onvif.DEVICE_PATH}" for host in hosts))
        return onvif.envelope(
            f'<ProbeMatches xmlns="{_DISCOVERY}" xmlns:dn="http://www.onvif.org/ver10/network/wsdl"><ProbeMatch>'
            f"<Types>dn:NetworkVideoTransmitter</Types><XAddrs>{addresses}</XAddrs></ProbeMatch></ProbeMatches>",
            header=f'<RelatesTo xmlns="{_ADDRESSING}">{probe_id}</RelatesTo>',
        )
