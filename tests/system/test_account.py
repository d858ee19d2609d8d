"""Signing in, up and out over the link, and what the station makes of its stored account at launch."""

import time

import pytest

from rig.cloud import HANG
from rig.footage import wait_for_footage_after
from rig.waiting import wait_for

EMAIL, PASSWORD = "owner+1@club.example", "correct horse"
VIEW = {"bounds": {"width": 900}, "preview-mode": "full"}
PENDING = "Your account is pending manual activation. Please contact MAV-LIX support. You have been signed out."
DEACTIVATED = "Your club has been deactivated and you cannot use the service. Please contact MAV-LIX support."
UNREACHABLE = "Could not reach the server. Check your internet connection and try again."
OLD, NEW = "2025-01-01T00:00:00.000Z", "2025-06-01T00:00:00.000Z"
# How long the launch waits for the backend to judge the stored account before it goes on.
LAUNCH_CHECK_LIMIT_S = 10


@pytest.fixture
def user(cloud):
    return cloud.add_account(EMAIL, PASSWORD)


@pytest.fixture
def club(cloud, user):
    return cloud.clubs.add("clubs", name="Riverside", user_email=EMAIL)


def start(station, open_link):
    station.start(headless=False)
    link = open_link()
    link.wait_for(lambda state: state["notifications"], "the start-up")
    return link


def expect_message(link, message, name, payload=None, **fields):
    """Sends an account command, and waits as the window does for a new state that is not busy and has the message."""
    seen = len(link.snapshots)
    link.send(name, payload, **fields)

    def is_answer(state):
        return not state["auth_busy"] and not state["signed_in"] and state["auth_message"].startswith(message)

    wait_for(lambda: any(map(is_answer, link.snapshots[seen:])), repr(message))


def test_every_refusal_is_explained_and_stores_nothing(station, cloud, user, club, open_link):
    station.write_settings(VIEW | {"stream-protocol": "UDP"})
    link = start(station, open_link)

    def expect_refusal(message, email=EMAIL, password=PASSWORD):
        expect_message(link, message, "SignIn", email=email, password=password)
        assert station.settings() == VIEW

    for _ in range(2):  # the second changes nothing, and is answered all the same
        expect_refusal("Email or password is incorrect.", password="wrong")
    expect_refusal("That email address does not look right.", email="owner")

    faults = [
        ("GET", "/api/settings/firebase/production", 503, None, UNREACHABLE),
        ("POST", ".*:signInWithPassword", 400, {"error": {"message": "USER_DISABLED : x"}}, "This account has been"),
        ("GET", "/api/users/email/.*", 404, None, "This account has no MAV-LIX record yet."),
        ("GET", "/api/clubs/email/.*", 500, None, "GET /clubs/email/owner%2B1%40club.example: Scripted answer (HTTP 5"),
        ("GET", "/api/clubs/email/.*", 200, b"<html>", "GET /clubs/email/owner%2B1%40club.example: the answer is not"),
        ("GET", "/api/clubs/email/.*", 200, {"result": {"_id": "../users"}}, "The server returned an unusable club id"),
    ]
    for method, path, status, body, message in faults:
        cloud.script(method, path, status, body, times=1)
        expect_refusal(message)

    club["inactive"] = True
    expect_refusal(DEACTIVATED)
    user["subscribed"] = "true"
    expect_refusal("The server's answer is not a user's record")


def test_without_an_api_key_a_sign_in_is_refused_and_the_settings_stay(station, open_link):
    station.write_settings({"stream-protocol": "UDP"})
    link = start(station, open_link)

    expect_message(link, "This build has no API key, so it cannot sign in.", "SignIn", email=EMAIL, password=PASSWORD)

    assert station.settings()["stream-protocol"] == "UDP"


def test_registration_waits_for_activation_and_a_password_can_be_reset(station, cloud, open_link):
    link = start(station, open_link)

    expect_message(link, "Choose a longer password", "SignUp", email=EMAIL, password="short", courts=3)
    expect_message(link, PENDING, "SignUp", email=f" {EMAIL} ", password=PASSWORD, courts=3)
    filed = {"email": EMAIL, "photoURL": None, "uid": "uid-0", "courts": 3, "subscribed": False, "signed": False}
    assert [request.json for request in cloud.requests("POST", "/api/users/")] == [filed]

    for email, message in [(" ", "Please enter your"), ("who@else", "Error sending reset"), (EMAIL, "Password reset")]:
        expect_message(link, message, "ForgotPassword", email)
    assert cloud.identity.resets == [EMAIL]
    assert not any("mav-lix-api-key" in request.headers for request in cloud.requests(path="/identity/.*"))


def test_signing_in_drops_another_clubs_settings_and_fetches_its_own(station, cloud, club, open_link):
    stale = {"club-details": {"_id": "other"}, "youtube-privacy": "Public", "youtube-privacy-lastModified": NEW}
    station.write_settings(VIEW | stale)
    cloud.clubs.settings["connection-type", club["_id"]] = {"connectionType": "UDP", "lastModified": OLD}
    court = cloud.clubs.add("courts", clubId=club["_id"], name="Centre", button=4)
    link = start(station, open_link)

    link.send("SignIn", email=f" {EMAIL} ", password=PASSWORD)

    state = link.wait_for(lambda state: state["signed_in"], "the sign-in")
    assert (state["user_email"], state["club"], state["court_limit"]) == (EMAIL, "Riverside", 8)
    assert (state["protocol"], state["privacy"], state["preview_mode"]) == ("UDP", "Private", "full")
    assert state["court_buttons"] == [[court["_id"], "4"]]


@pytest.mark.parametrize("refused, message", [("user", PENDING), ("club", DEACTIVATED)], ids=["user", "club"])
def test_a_refused_account_is_signed_out_at_launch(station, cloud, user, club, open_link, refused, message):
    station.write_settings(VIEW | {"user": user, "club-details": club, "stream-protocol": "UDP"})
    user["signed"], club["inactive"] = refused != "user", refused == "club"

    state = start(station, open_link).state

    assert not state["signed_in"] and state["auth_message"].startswith(message)
    assert f"Signed out at launch: {message}" in station.log()
    assert not {"user", "stream-protocol"} & station.settings().keys()
    assert not cloud.requests(path="/api/settings/.*")


def test_the_launch_refreshes_the_club_and_the_newer_copy_of_each_setting_wins(station, cloud, user, club, open_link):
    ours = {"stream-protocol": ("UDP", NEW), "youtube-privacy": ("Private", OLD), "camera-list": ([], OLD)}
    stored = {"user": user, "club-details": club | {"name": "Old name"}}
    for key, (value, stamp) in ours.items():
        stored |= {key: value, f"{key}-lastModified": stamp}
    station.write_settings(stored)
    theirs = cloud.clubs.settings
    theirs["connection-type", club["_id"]] = {"connectionType": "TCP", "lastModified": OLD}
    theirs["youtube-visibility", club["_id"]] = {"youtubeVisibility": "Public", "lastModified": NEW}
    cloud.script("GET", "/api/settings/camera-details/.*", 500)

    state = start(station, open_link).state
    station.wait_for_log(r"Error syncing camera-list from DB: ")

    assert (state["club"], state["protocol"], state["privacy"]) == ("Riverside", "UDP", "Public")
    assert station.settings()["youtube-privacy-lastModified"] == NEW
    pushed = [request.json for request in cloud.requests("POST", "/api/settings/.*")]
    assert pushed == [{"connectionType": "UDP", "lastModified": NEW}]
    assert "Sync completed successfully" not in station.log()


def test_a_silent_backend_delays_neither_a_stop_nor_the_recording(station, cloud, user, club, add_camera, open_link):
    station.write_settings({"user": user, "club-details": club, "camera-mappings": [add_camera().mapping()]})
    cloud.script("GET", "/api/.*", HANG)

    station.start(headless=False)
    cloud.wait_for_request("GET", "/api/users/email/.*")
    asked = time.monotonic()
    assert open_link().wait_for(lambda state: state, "a state")["signed_in"], "the sign-in is offered meanwhile"
    assert station.stop() == 0
    assert time.monotonic() - asked < LAUNCH_CHECK_LIMIT_S, "the stop waited for the launch check to give up"

    started = time.monotonic()
    link = start(station, open_link)
    assert time.monotonic() - started < 29, "it sat out a request"
    assert link.wait_until_recording()["signed_in"]


def test_a_signal_during_a_command_is_not_lost(station, cloud, open_link):
    link = start(station, open_link)
    cloud.script("GET", "/api/settings/firebase/.*", HANG)
    link.send("SignIn", email=EMAIL, password=PASSWORD)
    cloud.wait_for_request("GET", "/api/settings/firebase/.*")

    station.process.terminate()
    cloud.stop()

    assert station.process.wait(timeout=60) == 0
    station.wait_for_log(r"(?s)Sign-in refused: Could not reach.*Shutting down \(Ctrl-Break\)")


@pytest.mark.parametrize("keys", [10_000, 150_000])
def test_a_user_record_of_many_keys_holds_up_neither_the_buttons_nor_the_recording(station, user, club, add_camera, keys):
    station.write_settings({"user": dict(user), "club-details": club, "camera-mappings": [add_camera().mapping()]})
    user |= {f"key-{number}": number for number in range(keys)}
    started = time.time()
    station.start()

    station.wait_for_log(r"\[LAN\] listening on", timeout=120)
    listening = time.time() - started
    wait_for_footage_after(started, station, station.first_port, timeout=180)
    print(f"buttons answered after {listening:.1f} s, the first segment came after {time.time() - started:.1f} s")
    assert listening < 10
    if keys == 10_000:  # some 160 KB, within what a user's record may take
        assert station.settings()["user"][f"key-{keys - 1}"] == keys - 1
    else:  # some 3 MB, which is no user's record: it is refused, and the stored one kept
        station.wait_for_log(r"user lookup failed, keeping the stored one: .*the answer is larger than 262144 bytes")
        assert "key-0" not in station.settings()["user"]


@pytest.mark.parametrize(
    "fault, logged",
    [
        ("signed as text", r"Launch access check: user lookup failed, keeping the stored one: .*not a user's record"),
        ("mappings as text", r"Error syncing camera-mappings from DB: .*not a list of mappings"),
        ("mappings as an object", r"Error syncing camera-mappings from DB: .*not a list of mappings"),
        ("protocol as a number", r"Error syncing stream-protocol from DB: .*not a text"),
    ],
)
def test_a_record_or_setting_of_the_wrong_shape_keeps_what_is_stored(
    station, cloud, user, club, add_camera, open_link, fault, logged
):
    mapping = add_camera().mapping()
    stored = {"user": dict(user), "club-details": club, "stream-protocol": "UDP"}
    stored |= {"camera-mappings": [mapping], "camera-mappings-lastModified": OLD, "stream-protocol-lastModified": OLD}
    station.write_settings(VIEW | stored)
    theirs = cloud.clubs.settings
    theirs["camera-mappings", club["_id"]] = {"cameraMappings": [], "lastModified": OLD}
    theirs["connection-type", club["_id"]] = {"connectionType": "UDP", "lastModified": OLD}
    if fault == "signed as text":
        user["signed"] = "true"
    elif fault == "protocol as a number":
        theirs["connection-type", club["_id"]] = {"connectionType": 1, "lastModified": NEW}
    else:
        garbage = "garbage" if fault == "mappings as text" else {"courtId": "x"}
        theirs["camera-mappings", club["_id"]] = {"cameraMappings": garbage, "lastModified": NEW}

    link = start(station, open_link)

    assert link.wait_until_recording()["signed_in"]
    station.wait_for_log(logged)
    kept = station.settings()
    assert (kept["camera-mappings"], kept["stream-protocol"], kept["user"]["signed"]) == ([mapping], "UDP", True)


def test_a_refusal_with_a_huge_message_leaves_the_log_in_place(station, cloud, user, club, open_link):
    station.write_settings({"user": user, "club-details": club})
    huge = "m" * 1_000_000
    cloud.script("GET", "/api/settings/camera-details/.*", 500, {"message": huge})
    start(station, open_link)
    failure = station.wait_for_log(r"Error syncing camera-list from DB: (.*)")[1]

    assert failure == f"GET /settings/camera-details/{club['_id']}: {'m' * 300}\u2026 (HTTP 500)"
    lines = station.log_path.read_bytes().splitlines(keepends=True)
    assert max(map(len, lines)) <= 4096
    assert b"] [info] " in lines[0] and len(lines) > 5, "the lines before the refusal are kept"
    assert not station.log_path.with_name("main.old.log").exists()
