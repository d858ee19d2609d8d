"""Setting a club up over the link: its details, courts, sponsors, cameras and mappings."""

import json
import os
import re
from pathlib import Path

import pytest

from rig import branding, settings_file
from rig.club import CLUB_ID

EMAIL, PASSWORD = "owner@club.example", "correct horse"
CLUB = {"name": " Riverside ", "address": "By the river", "lat": "51.5", "lng": "-1e-7"}


@pytest.fixture
def picture(tmp_path):
    path = tmp_path / "LOGO.PNG"
    path.write_bytes(branding.logo())
    return path


@pytest.fixture
def signed_in(station, cloud, open_link):
    """The link to a running station whose account has no club yet."""
    cloud.add_account(EMAIL, PASSWORD)
    station.start(headless=False)
    link = open_link()
    link.send("SignIn", email=EMAIL, password=PASSWORD)
    link.wait_for(lambda state: state["signed_in"], "the sign-in")
    return link


def outcome(link, name, payload=None, /, **fields):
    """Sends a command and gives the text of its toast. The link's state is then the one after the command."""
    link.send(name, payload, **fields)
    return link.next_toast()["text"]


@pytest.mark.main
def test_from_an_empty_station_to_a_recording_court_and_back(station, cloud, signed_in, add_camera, picture, open_link):
    link, camera = signed_in, add_camera().list_entry()
    assert link.state["places_available"] and link.state["notifications"].startswith("logged only")

    link.send("SearchAddress", text="river", session="one")
    place_id, address = link.wait_for(lambda state: state["address_suggestions"], "places")["address_suggestions"][0]
    link.send("PickAddress", place_id=place_id, session="one")
    pick = link.wait_for(lambda state: state["address_pick"], "the pick")["address_pick"]
    assert pick == {"seq": 1, "address": address, "lat": "51.4875", "lng": "-0.1687"}

    club = {"name": "Riverside", "address": address, "lat": pick["lat"], "lng": pick["lng"]}
    assert outcome(link, "SaveClub", **club, image_path=str(picture)) == "Successfully saved club details"
    assert link.state["notifications"] == "backend link on"
    assert outcome(link, "SaveCourt", id="", name=" Centre ", button=" 07") == "Court saved"
    [[court, _]] = link.state["courts"]
    assert outcome(link, "SaveSponsor", id="", name="Cafe", court_id=court, image_path=str(picture)) == "Sponsor saved"
    link.send("SetPrivacy", "Unlisted")
    link.send("SetPreviewMode", "full")
    assert outcome(link, "SaveCameras", [camera]) == "Successfully saved camera configurations!"
    assert outcome(link, "SaveMappings", [[court, camera["hostname"]]]) == "Successfully saved mappings!"

    before = link.wait_until_recording()
    link.wait_for(lambda _: station.first_port in link.previews, "a preview")
    assert before["tiles"][str(station.first_port)]["court"] == "Centre"
    assert before["court_buttons"] == [[court, "7"]] and club.items() <= before["club_entry"].items()
    for cached in (before["club_entry"]["logo_path"], before["sponsors"][0]["image_path"]):
        assert Path(cached).read_bytes() == picture.read_bytes()
    settings = station.settings()
    for key, body_key in ("camera-mappings", "cameraMappings"), ("camera-list", "cameraDetails"):
        pushed = {body_key: settings[key], "lastModified": settings[f"{key}-lastModified"]}
        assert cloud.clubs.settings[key.replace("list", "details"), before["club_entry"]["id"]] == pushed

    # With the backend down, everything comes from the store.
    station.stop()
    cloud.stop()
    station.start(headless=False)
    link = open_link()
    after = link.wait_until_recording()
    assert all(after[key] == before[key] for key in before.keys() - {"toasts", "address_pick", "encoder", "tiles"})

    link.send("SignOut")
    link.wait_for(lambda state: not state["signed_in"] and not state["tiles"], "the sign-out")
    assert station.settings() == {"preview-mode": "full"}
    station.stop()
    station.start(headless=False)
    fresh = open_link().wait_for(lambda state: state["notifications"], "the start-up")
    assert not any(fresh[key] for key in ("signed_in", "club", "courts", "sponsors", "cameras", "mappings", "tiles"))

    secrets = [PASSWORD, camera["password"], cloud.identity.key, cloud.places.key, cloud.api_key]
    assert [secret for secret in secrets if secret in station.log()] == []


def test_records_are_created_then_changed_then_removed(station, cloud, signed_in, picture):
    link = signed_in
    assert outcome(link, "SaveCourt", id="", name="Centre", button="1") == "Please ensure Club details has been saved."

    cloud.script("POST", "/api/clubs/", 201, {"result": {"insertedId": "a/b"}}, times=1)
    assert outcome(link, "SaveClub", **CLUB) == "Oops! Could not save club details!"
    cloud.script("GET", "/api/clubs/club-[0-9]+", 500, times=1)
    for _ in range(2):
        assert outcome(link, "SaveClub", **CLUB) == "Successfully saved club details"
    form = [("name", b"Riverside"), ("address", b"By the river"), ("location", b"-0.0000001"), ("location", b"51.5")]
    form.append(("package_tier", b"basic"))
    created, changed = cloud.requests("POST", "/api/clubs/")[-1], *cloud.requests("PATCH", "/api/clubs/.*")
    assert [(part.name, part.data) for part in created.parts] == [("user_email", EMAIL.encode()), *form]
    assert [(part.name, part.data) for part in changed.parts] == form

    cloud.script("POST", "/api/courts/", 409, {"message": "Too many"}, times=1)
    assert outcome(link, "SaveCourt", id="", name="Centre", button="1") == "Create court: Too many (HTTP 409)"
    outcome(link, "SaveCourt", id="", name="Centre", button="1")
    [[court, _]] = link.state["courts"]
    outcome(link, "SaveCourt", id=court, name="Show court", button="1")
    assert link.state["courts"] == [[court, "Show court"]]

    outcome(link, "SaveSponsor", id="", name="Cafe", court_id=court, image_path=str(picture))
    [sponsor] = link.state["sponsors"]
    outcome(link, "SaveSponsor", id=sponsor["id"], name="Bar", court_id=court)
    assert link.state["sponsors"] == [sponsor | {"name": "Bar"}]
    assert cloud.requests("POST", "/api/sponsors/")[0].file("image").content_type == "image/png"

    assert outcome(link, "DeleteSponsor", sponsor["id"]) == "Sponsor removed"
    cloud.script("GET", "/api/courts/club/.*", 500)
    assert outcome(link, "DeleteCourt", court) == "Court removed"
    assert link.state["courts"] == link.state["sponsors"] == []


def test_ids_and_file_names_cannot_steer_a_request_or_a_path(station, cloud, signed_in, picture, tmp_path):
    link = signed_in
    outcome(link, "SaveClub", **CLUB)
    sponsor = {"id": "", "name": "Cafe", "court_id": "court"}

    assert "unusable id" in outcome(link, "DeleteCourt", "../clubs/club-2")
    assert "unusable id" in outcome(link, "SaveCourt", id="x?y", name="Centre", button="1")
    assert "unusable id" in outcome(link, "SaveSponsor", sponsor | {"id": "../clubs/club-2"})
    assert outcome(link, "PickAddress", place_id="../x", session="") == "Address search failed: bad place id"
    os.mkfifo(tmp_path / "pipe")
    assert outcome(link, "SaveSponsor", **sponsor, image_path=str(tmp_path / "pipe")).startswith("Could not read the")
    assert not cloud.requests("DELETE") + cloud.requests("PATCH") + cloud.requests(path="/places/.*")

    cloud.clubs.add("sponsors", _id="../escaped", clubId=link.state["club_entry"]["id"])
    cloud.script("GET", ".*escaped", 200, b"picture")
    hostile = picture.rename(tmp_path / 'a"\r\nContent-Type: evil\r\n.jpg')
    assert outcome(link, "SaveSponsor", **sponsor, image_path=str(hostile)) == "Sponsor saved"
    image = cloud.requests("POST", "/api/sponsors/")[0].file("image")
    assert (image.content_type, image.data) == ("image/jpeg", hostile.read_bytes())
    assert not cloud.requests(path=".*escaped") and not list(station.folder.rglob("escaped*"))

    refused_key, cloud.places.key = cloud.places.key, "another"
    link.send("SearchAddress", text="river", session="one")
    station.wait_for_log(r"\[Club\] Address search failed \(HTTP 403\): Consumer")
    assert refused_key not in station.log()


def test_neither_a_huge_answer_nor_a_huge_picture_swamps_the_window(station, cloud, signed_in, tmp_path):
    link = signed_in
    outcome(link, "SaveClub", **CLUB)
    # One refusal within what a change's answer may hold, whose message is cut, and one far beyond it, left unread.
    for size, toast in (60 << 10, r"Create court: (Overloaded ){27}Ove\u2026 \(HTTP 500\)"), (
        16 << 20,
        r"Create court: the answer is larger than 65536 bytes",
    ):
        cloud.script("POST", "/api/courts/", 500, {"message": "Overloaded " * (size // 11 - 10)}, times=1)
        refusal = outcome(link, "SaveCourt", id="", name="Centre", button="1")
        print(f"toast {refusal[:80]!r} of {len(refusal)} characters, largest snapshot {link.largest_snapshot} bytes")
        assert re.fullmatch(toast, refusal), refusal[:400]
    assert link.largest_snapshot < 64 << 10

    (huge := tmp_path / "huge.png").write_bytes(branding.logo())
    os.truncate(huge, 64 << 20)
    link.send("SaveClub", **CLUB, image_path=str(huge))
    assert link.next_toast()["text"] == "Could not read the image: it is larger than 16 MiB"
    link.wait_for(lambda state: not state["club_busy"], "the end of the save")
    assert not [request for request in cloud.requests("PATCH") if len(request.body) > 1 << 20]


def test_a_failed_save_is_shown_in_place_of_the_success(station, signed_in):
    link = signed_in
    station.settings_path.unlink()
    (station.settings_path / "in the way").mkdir(parents=True)

    assert outcome(link, "SaveClub", **CLUB).startswith("Could not save the settings: ")
    assert link.state["club"] == "Riverside"
    assert outcome(link, "SetProtocol", "UDP").startswith("Could not save the settings: ")
    link.send("SignOut")
    link.wait_for(lambda state: state["auth_message"].startswith("Could not save the settings: "), "the message")


def test_names_far_longer_than_any_club_uses_are_refused_before_the_backend_sees_them(station, cloud, signed_in):
    link, long = signed_in, "n" * 1_000_000
    refused = outcome(link, "SaveClub", **CLUB | {"name": long})
    assert refused == "The name of the club is too long: at most 200 characters."
    assert outcome(link, "SaveClub", **CLUB | {"address": long}).startswith("The address of the club is too long")
    assert outcome(link, "SaveClub", **CLUB) == "Successfully saved club details"
    refused = outcome(link, "SaveCourt", id="", name=long, button="1")
    assert refused == "The name of the new court is too long: at most 100 characters."
    refused = outcome(link, "SaveSponsor", id="", name=long, court_id="c", image_path=None)
    assert refused == "The name of the new sponsor is too long: at most 200 characters."
    assert not link.state["courts"] and not link.state["sponsors"]


def camera(host, password="secret"):
    return {"hostname": host, "port": "554", "username": "admin", "password": password}


def test_a_stored_text_over_its_limit_blocks_no_other_save(station, club, open_link):
    """Texts stored before their limits, or by the backend, come back unchanged with every save of the window."""
    stored, other = camera("192.168.1.20", "p" * 2000), camera("192.168.1.21")
    long_name = "Centre court " * 10
    club.settings["camera-list"] = [stored, other]
    club.settings["courts-list"] = [{"_id": "c1", "name": long_name, "button": 1, "clubId": CLUB_ID}]
    club.settings["sponsors-list"] = [{"_id": "s1", "name": long_name * 2, "courtId": "c1", "clubId": CLUB_ID}]
    club.start(headless=False)
    link = open_link()
    link.wait_for(lambda state: len(state["cameras"]) == 2 and state["courts"], "the stored cameras and courts")

    changed = other | {"password": "changed"}
    pushes = len(club.cloud.requests("POST", ".*/settings/camera-details/.*"))
    assert outcome(link, "SaveCameras", [stored, changed]) == "Successfully saved camera configurations!"
    settings = station.settings()
    assert settings["camera-list"] == [stored, changed]
    # Byte for byte: the file as the pretty text, with tabs, and the push as the compact one.
    text = settings_file.decrypt_text(station.settings_path.read_bytes(), station.config["storeKey"])
    assert text == json.dumps(settings, indent="\t", ensure_ascii=False)
    pushed = {"cameraDetails": settings["camera-list"], "lastModified": settings["camera-list-lastModified"]}
    request = club.cloud.wait_for_request("POST", ".*/settings/camera-details/.*", pushes + 1)
    assert request.body == json.dumps(pushed, separators=(",", ":")).encode()
    refused = outcome(link, "SaveCameras", [stored | {"password": "q" * 2000}, changed])
    assert refused == "The password of camera 192.168.1.20 is too long: at most 1024 characters."
    refused = outcome(link, "SaveCameras", [stored, camera("192.168.1.22", "q" * 1025)])
    assert refused == "The password of a new camera is too long: at most 1024 characters."
    assert station.settings()["camera-list"] == [stored, changed]

    assert outcome(link, "SaveCourt", id="c1", name=long_name, button="2") == "Court saved"
    refused = outcome(link, "SaveCourt", id="c1", name=long_name + "!", button="2")
    assert refused.startswith("The name of court Centre court") and refused.endswith("at most 100 characters.")
    assert outcome(link, "SaveSponsor", id="s1", name=long_name * 2, court_id="c1", image_path=None) == "Sponsor saved"
    club_entry = link.state["club_entry"]
    assert outcome(link, "SaveClub", name=long_name * 3, address="a", lat=club_entry["lat"], lng=club_entry["lng"]) == (
        "The name of the club is too long: at most 200 characters."
    )


def test_lists_are_bounded_far_beyond_any_club(station, club, open_link):
    club.settings["courts-list"] = [
        {"_id": f"{n:024x}", "name": f"Court {n}", "button": 1, "clubId": CLUB_ID} for n in range(200)
    ]
    club.start(headless=False)
    link = open_link()
    link.wait_for(lambda state: len(state["courts"]) == 200, "the stored courts")
    cameras = [camera(f"10.0.{n >> 8}.{n & 255}") for n in range(1001)]
    assert outcome(link, "SaveCameras", cameras) == "The station keeps at most 1000 cameras."
    assert outcome(link, "SaveMappings", [["c", "h"]] * 1001) == "The station keeps at most 1000 mappings."
    assert outcome(link, "SaveCameras", cameras[:1000]) == "Successfully saved camera configurations!"
    assert outcome(link, "SaveCameras", cameras[1000:]) == "The station keeps at most 1000 cameras."
    assert outcome(link, "SaveCourt", id="", name="One more", button="2") == "The station keeps at most 200 courts."
    assert len(station.settings()["camera-list"]) == 1000
