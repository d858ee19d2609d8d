"""The camera's answers to ONVIF calls."""

from datetime import datetime, timezone
from xml.sax.saxutils import escape

SOAP = "http://www.w3.org/2003/05/soap-envelope"
DEVICE = "http://www.onvif.org/ver10/device/wsdl"
MEDIA = {10: "http://www.onvif.org/ver10/media/wsdl", 20: "http://www.onvif.org/ver20/media/wsdl"}
DEVICE_PATH = "/onvif/device_service"
MEDIA_PATH = "/onvif/media"

_SCHEMAS = "http://www.onvif.org/ver10"
_PREFIXES = f'xmlns:env="{SOAP}" xmlns:tt="{_SCHEMAS}/schema" xmlns:ter="{_SCHEMAS}/error"'

# As if behind a router: a client that believes this address reaches nobody.
_MEDIA_ADDRESS = "http://127.0.0.1:1" + MEDIA_PATH


def envelope(body, header=""):
    return f"<env:Envelope {_PREFIXES}><env:Header>{header}</env:Header><env:Body>{body}</env:Body></env:Envelope>"


def fault(code, reason):
    subcode = f"<env:Subcode><env:Value>ter:{code}</env:Value></env:Subcode>"
    return envelope(
        f"<env:Fault><env:Code><env:Value>env:Sender</env:Value>{subcode}</env:Code>"
        f"<env:Reason><env:Text>{reason}</env:Text></env:Reason></env:Fault>"
    )


def answer(options, path, call):
    """The envelope that answers the element `call`, or None if the service at `path` has no such operation."""
    space, operation = call.tag[1:].split("}")
    if (path, space) == (DEVICE_PATH, DEVICE):
        content = _device_answers(options).get(operation)
    elif (path, space) == (MEDIA_PATH, MEDIA[options.media]):
        content = _media_answers(options, call.findtext(f"{{{space}}}ProfileToken")).get(operation)
    else:
        content = None
    if content is None:
        return None
    return envelope(f'<{operation}Response xmlns="{space}">{content}</{operation}Response>')


def _fields(**values):
    return "".join(f"<tt:{name}>{value}</tt:{name}>" for name, value in values.items())


def _device_answers(options):
    now = datetime.now(timezone.utc)
    clock = _fields(
        Time=_fields(Hour=now.hour, Minute=now.minute, Second=now.second),
        Date=_fields(Year=now.year, Month=now.month, Day=now.day),
    )
    answers = {"GetSystemDateAndTime": f"<SystemDateAndTime>{_fields(UTCDateTime=clock)}</SystemDateAndTime>"}
    if options.media == 10:
        media = _fields(Media=_fields(XAddr=_MEDIA_ADDRESS))
        return answers | {"GetCapabilities": f"<Capabilities>{media}</Capabilities>"}
    service = f"<Service><Namespace>{MEDIA[20]}</Namespace><XAddr>{_MEDIA_ADDRESS}</XAddr></Service>"
    return answers | {"GetServices": service, "GetCapabilities": "<Capabilities/>"}


def _media_answers(options, token):
    source = _fields(SourceToken="lens")
    profiles = '<Profiles token="intercom"/>'
    for name, (width, height) in options.stream_sizes().items():
        if name == "sub" and not options.sub_profile:
            continue
        encoder = _fields(Encoding="H264", Resolution=_fields(Width=width, Height=height))
        if options.media == 10:
            content = _fields(VideoSourceConfiguration=source, VideoEncoderConfiguration=encoder)
        else:
            content = f"<VideoSource>{source}</VideoSource><VideoEncoder>{encoder}</VideoEncoder>"
            content = f"<Configurations>{content}</Configurations>"
        profiles += f'<Profiles token="{name}">{content}</Profiles>'

    uri = f"rtsp://{options.host}:{options.rtsp_port}/{options.main_path if token == 'main' else token}"
    claimed = {"main": options.main_uri, "sub": options.sub_uri}.get(token)
    uri = escape(claimed or uri)
    if options.media == 10:
        return {
            "GetProfiles": profiles,
            "GetVideoSources": '<VideoSources token="lens"/>',
            "GetStreamUri": f"<MediaUri>{_fields(Uri=uri)}</MediaUri>",
        }
    return {
        "GetProfiles": profiles,
        "GetVideoSourceConfigurations": f"<Configurations>{source}</Configurations>",
        "GetStreamUri": f"<Uri>{uri}</Uri>",
    }
