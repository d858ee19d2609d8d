"""The station against cameras that really check its login."""

import socket
import time
from contextlib import closing
from urllib.parse import quote

import pytest

from rig.footage import wait_for_footage_after
from rig.link import Link
from rig.network import Network
from rig.waiting import wait_for


def test_courts_record_under_each_kind_of_login_and_no_password_is_logged(station, club):
    club.add_court(login="digest", media=20)
    club.add_court(login="wsse", media=10, audio=False, username="a&b")
    club.add_court(login="both", media=20)
    club.start()

    club.wait_for_footage(seconds=4)
    for camera in club.cameras:
        wait_for(lambda: {"DESCRIBE /main", "DESCRIBE /sub"} <= set(camera.requests()), "both streams to be watched")

    password = club.cameras[0].options.password
    assert password not in station.log() and quote(password, safe="") not in station.log()
    # A camera whose clock is right is never asked the time by the fallback.
    assert [request for camera in club.cameras for request in camera.requests() if "/ISAPI/" in request] == []


def test_a_refused_login_is_cured_by_setting_the_clock_unless_the_password_is_wrong(station, add_camera):
    drifted = add_camera(login="wsse", locked_out=True)
    strangers = [add_camera(login=login) for login in ("digest", "wsse")]
    wrong_mappings = [camera.mapping(devicePassword="wrong") for camera in strangers]
    station.write_settings({"camera-mappings": [drifted.mapping(), *wrong_mappings]})
    station.start()

    station.wait_for_log(rf"\[SYNCED\] .*host={drifted.host} .*previousMode=NTP timezone=CST-8:00:00")
    station.wait_for_log(rf"\[RECOVERED\] .*host={drifted.host} .*result=initial-onvif-connected")
    wait_for(lambda: "DESCRIBE /main" in drifted.requests(), "the recording to start")

    for camera in strangers:
        station.wait_for_log(rf"\[FAILED\] .*host={camera.host} .*Failed to fetch HikVision time config \(status 401\)")
        assert set(camera.requests()) <= {"GetSystemDateAndTime"}


def test_a_stream_named_on_another_host_is_read_from_the_camera_with_the_port_and_path_given(station, add_camera):
    camera, elsewhere = add_camera(), "127.0.1.99"
    camera.options.main_uri = f"rtsp://{elsewhere}:{camera.options.rtsp_port}/main"
    camera.kill()
    camera.start()
    with socket.create_server((elsewhere, camera.options.rtsp_port)) as stranger:
        stranger.setblocking(False)
        station.write_settings({"camera-mappings": [camera.mapping()]})
        station.start()

        wait_for(lambda: "DESCRIBE /main" in camera.requests(), "the camera's own stream to be read")
        station.wait_for_log(rf"gives its stream on another host, {elsewhere}; reading it from {camera.host} ")
        with pytest.raises(BlockingIOError):
            stranger.accept()
    assert station.log().count("gives its stream on another host") == 1


def test_a_malformed_sub_stream_address_is_left_out_and_the_court_records(station, add_camera):
    camera = add_camera(sub_uri="rtsp://127.0.0.1:99999/sub")
    station.write_settings({"camera-mappings": [camera.mapping()]})
    station.start()

    wait_for_footage_after(time.time(), station, station.first_port)
    station.wait_for_log(r"\[warn\] \[RtspStream \d+\] The camera's sub-stream address is not a plain rtsp:// ")
    station.wait_for_log(rf"Preview Stream URI:  rtsp://admin:\*\*\*\*@{camera.host}:{camera.options.rtsp_port}/main")
    assert "Error in initCam" not in station.log()


@pytest.fixture
def network():
    with closing(Network("192.0.2.1", "192.0.2.20")) as network:
        yield network


def test_discovery_finds_the_cameras_of_every_interface_once(station, network, add_camera):
    hosts = ["192.0.2.20", "127.0.0.1"]
    cameras = [add_camera(host=host, wrapper=network.wrapper, discoverable=True) for host in hosts]
    station.start(headless=False, wrapper=network.wrapper)

    with closing(Link(station.instance_port, network.new_socket)) as link:
        link.send("Discover")
        state = link.wait_for(lambda state: state["discovered"], "the search to end")

    found = [(each["hostname"], each["port"]) for each in state["discovered"]]
    assert sorted(found) == sorted((camera.host, str(camera.port)) for camera in cameras)
    assert not state["discovering"]
    station.wait_for_log(r"ONVIF discovery found camera at 192\.0\.2\.20")


def test_discovery_takes_from_another_host_no_address_of_our_own_and_logs_a_long_one_cut(station, network, add_camera):
    long_host = "a" * 5000 + ".example"
    claimed = [f"http://127.0.0.1:{station.instance_port}/", "http://169.254.169.254/", "http://[::1]:22/"]
    for addresses in (claimed, [f"http://{long_host}/"]):
        add_camera(host="192.0.2.20", wrapper=network.wrapper, discoverable=True, discovery_addresses=addresses)
    add_camera(host="127.0.0.1", wrapper=network.wrapper, discoverable=True)
    station.start(headless=False, wrapper=network.wrapper)

    with closing(Link(station.instance_port, network.new_socket)) as link:
        link.send("Discover")
        state = link.wait_for(lambda state: not state["discovering"] and state["discovered"], "the search to end")

    # A host too long to be saved back whole is not offered at all, rather than offered cut.
    assert [each["hostname"] for each in state["discovered"]] == ["127.0.0.1"]
    line = station.wait_for_log(r"ONVIF discovery found camera at a.*")[0]
    assert len(line) < 200
