#include "onvif/discovery.h"

#include "base/text.h"
#include "base/uuid.h"
#include "host/udp.h"
#include "net/http/origin.h"
#include "onvif/xml.h"

#include <algorithm>
#include <sstream>

namespace mavlix::onvif {
namespace {

// A datagram is easily lost, so the call goes out more than once.
constexpr int rounds = 3;
constexpr auto round_length = 1s;
constexpr std::size_t most_cameras = 256;

std::string probe_message() {
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                       R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope")"
                       R"( xmlns:a="http://schemas.xmlsoap.org/ws/2004/08/addressing")"
                       R"( xmlns:d="http://schemas.xmlsoap.org/ws/2005/04/discovery")"
                       R"( xmlns:dn="http://www.onvif.org/ver10/network/wsdl"><s:Header>)"
                       R"(<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action>)"
                       R"(<a:MessageID>urn:uuid:{}</a:MessageID>)"
                       R"(<a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To></s:Header><s:Body>)"
                       R"(<d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe></s:Body></s:Envelope>)",
                       random_uuid());
}

/// Fails only when no interface at all takes the probe.
Task<Result<>> send_probes(host::UdpSocket& socket, const std::vector<host::Ipv4Address>& interfaces) {
    const host::UdpEndpoint group{host::Ipv4Address{{239, 255, 255, 250}}, 3702};
    Result<> outcome = fail("no network interface is up");
    for (const auto& address : interfaces) {
        auto sent = host::multicast_through(socket, address);
        if (sent) sent = co_await host::send_to(socket, group, probe_message());
        if (!outcome) outcome = sent;
    }
    co_return outcome;
}

Task<> collect_replies(host::UdpSocket& socket, std::vector<DiscoveredCamera>& found) {
    while (const auto reply = co_await host::receive_from(socket))
        add_probe_matches(found, reply->bytes, reply->sender.address().to_string());
}

/// An address that only this machine, or only its own network segment, can mean. Another host that names one points
/// the operator at our own services, or at whatever answers there.
bool is_local_only(const net::Origin& origin) {
    if (origin.is_loopback()) return true;
    auto host = std::string_view{origin.host};
    if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
    boost::system::error_code not_an_address;
    auto address = asio::ip::make_address(host, not_an_address);
    if (not_an_address) return false;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    if (address.is_v6()) return address.is_loopback() || address.is_unspecified() || address.to_v6().is_link_local();
    const auto bytes = address.to_v4().to_bytes();
    return address.is_loopback() || address.is_unspecified() || (bytes[0] == 169 && bytes[1] == 254);
}

/// Whether the reply lists addresses at all: one that lists none is reached at its sender.
bool lists_addresses(const std::string& list) { return list.find_first_not_of(" \t\r\n") != std::string::npos; }

/// Of the addresses that a camera lists, the one most likely to be reached from here.
std::optional<net::Origin> best_address(const std::string& list, const std::string& sender) {
    std::vector<net::Origin> origins;
    std::istringstream words{list};
    for (std::string word; words >> word;)
        if (auto origin = net::Origin::of(word); origin && (origin->host == sender || !is_local_only(*origin)))
            origins.push_back(std::move(*origin));
    if (origins.empty()) return std::nullopt;

    return std::ranges::max(origins, {}, [&](const net::Origin& origin) {
        const bool link_local = origin.host.starts_with("169.254.");
        return std::tuple{origin.host == sender, origin.is_ipv4(), !link_local, !origin.is_secure()};
    });
}

std::optional<DiscoveredCamera> read_match(xml::Node match, const std::string& sender) {
    const auto addresses = xml::find_text(match, "XAddrs");
    const auto origin = best_address(addresses, sender);
    if (!origin && lists_addresses(addresses)) return std::nullopt;
    if (!origin) return DiscoveredCamera{.host = sender};
    // We speak plain http to cameras, so a TLS port would only mislead.
    return DiscoveredCamera{origin->host,
                            origin->is_secure() ? std::nullopt : parse_integer<std::uint16_t>(origin->port)};
}

}  // namespace

Task<Result<std::vector<DiscoveredCamera>>> discover() {
    const auto interfaces = co_await blocking(host::interface_addresses);
    if (!interfaces) co_return fail(interfaces.error());
    auto socket = host::open_udp(co_await this_strand);
    if (!socket) co_return fail(socket.error());

    std::vector<DiscoveredCamera> found;
    for (int round = 0; round < rounds; ++round) {
        const auto sent = co_await send_probes(*socket, *interfaces);
        if (!sent && found.empty()) co_return fail(sent.error());
        co_await with_timeout(round_length, collect_replies(*socket, found));
    }
    co_return found;
}

void add_probe_matches(std::vector<DiscoveredCamera>& found, std::string_view reply, const std::string& sender) {
    const auto document = xml::parse(reply);
    if (!document) return;
    for (const auto match : xml::children(xml::find(*document, "ProbeMatches"), "ProbeMatch")) {
        // Printers and PCs have been known to answer any probe.
        const auto claims =
            xml::find_text(match, "Types") + xml::find_text(match, "Scopes") + xml::find_text(match, "XAddrs");
        if (!claims.contains("NetworkVideoTransmitter") && !claims.contains("onvif")) continue;

        auto camera = read_match(match, sender);
        if (!camera) continue;
        const bool is_new = std::ranges::find(found, camera->host, &DiscoveredCamera::host) == found.end();
        if (is_new && found.size() < most_cameras) found.push_back(std::move(*camera));
    }
}

}  // namespace mavlix::onvif
