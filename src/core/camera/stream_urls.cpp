#include "core/camera/stream_urls.h"

#include "base/encoding.h"
#include "base/text.h"

#include <algorithm>

namespace mavlix::core {
namespace {

/// An address without its user information.
struct Address {
    std::string scheme;  ///< With its "://".
    std::string host;    ///< As the camera named it, an IPv6 address in its brackets.
    std::string port;    ///< Digits, or empty for the scheme's own.
    std::string rest;    ///< From the path on.
};

std::optional<Address> parse_rtsp_address(std::string_view text) {
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    // Some cameras answer in capitals, which ffmpeg would not take.
    const auto scheme = to_lower(text.substr(0, scheme_end + 3));
    if (scheme != "rtsp://" && scheme != "rtsps://") return std::nullopt;
    if (!is_one_word(text)) return std::nullopt;

    const auto after_scheme = text.substr(scheme.size());
    const auto rest_at = std::min(after_scheme.find_first_of("/?#"), after_scheme.size());
    auto authority = after_scheme.substr(0, rest_at);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    const auto host_end = authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
    if (host_end == 0) return std::nullopt;
    const auto host = authority.substr(0, host_end);
    auto port = host_end < authority.size() ? authority.substr(host_end) : std::string_view{};
    if (!port.empty() && !(port.starts_with(':') && parse_integer<std::uint16_t>(port.substr(1)))) return std::nullopt;
    if (!port.empty()) port.remove_prefix(1);
    return Address{scheme, std::string{host}, std::string{port}, std::string{after_scheme.substr(rest_at)}};
}

/// The host in the form that an address carries.
std::string address_host(std::string_view host) {
    const auto name = trim(host);
    return name.contains(':') && !name.starts_with('[') ? fmt::format("[{}]", name) : std::string{name};
}

bool is_plain_host(std::string_view host) {
    return is_one_word(host) && host.find_first_of("/?#@") == std::string_view::npos;
}

std::optional<Address> with_first_replaced(Address address, std::string_view from, std::string_view to) {
    const auto at = address.rest.find(from);
    if (at == std::string::npos) return std::nullopt;
    address.rest.replace(at, from.size(), to);
    return address;
}

/// The sub-stream, by the ways in which cameras commonly number their channels.
std::optional<Address> preview_variant(const Address& main) {
    // Here "channel" counts lenses, not streams.
    if (main.rest.contains("/cam/realmonitor")) return with_first_replaced(main, "subtype=0", "subtype=1");
    if (auto variant = with_first_replaced(main, "/Channels/101", "/Channels/102")) return variant;
    if (auto variant = with_first_replaced(main, "channels/101", "channels/102")) return variant;
    return with_first_replaced(main, "channel=1", "channel=2");
}

std::string encode_userinfo(std::string_view text) { return percent_encode(text, "!$&'()*+,-.;=_~"); }

}  // namespace

Result<StreamUrls> stream_urls(std::string_view main, const std::optional<std::string>& sub,
                               const StreamCamera& camera) {
    using enum StreamUrls::PreviewSource;
    // The login goes only to the host that the operator gave: a camera behind a router, with a stale setting or in
    // hostile hands may name another.
    const auto host = address_host(camera.host);
    if (!is_plain_host(host)) return fail("The camera's host name cannot stand in an rtsp:// address");
    const auto with_credentials = [&](const Address& address) {
        const auto port = address.port.empty() ? std::string{} : ":" + address.port;
        return fmt::format("{}{}:{}@{}{}{}", address.scheme, encode_userinfo(camera.username),
                           encode_userinfo(camera.password), host, port, address.rest);
    };

    const auto main_address = parse_rtsp_address(main);
    if (!main_address) return fail("The camera's stream address is not a plain rtsp:// or rtsps:// address");
    std::optional<std::string> named_host;
    const auto note_host = [&](const Address& address) {
        if (!named_host && !equals_ignoring_case(address.host, host)) named_host = address.host;
    };
    note_host(*main_address);
    const auto main_url = with_credentials(*main_address);
    const auto sub_address = sub.and_then([](const std::string& text) { return parse_rtsp_address(text); });

    StreamUrls urls{main_url, main_url, Main};
    urls.sub_dropped = sub && !sub_address;
    if (const auto variant = preview_variant(*main_address)) {
        urls.preview = with_credentials(*variant);
        urls.preview_source = Channel;
    } else if (sub_address) {
        urls.preview = with_credentials(*sub_address);
        urls.preview_source = SubProfile;
    }
    const auto add_fallback = [&](std::string url, PreviewSource source) {
        if (url != urls.preview && std::ranges::find(urls.fallbacks, url, &PreviewAddress::url) == urls.fallbacks.end())
            urls.fallbacks.push_back({std::move(url), source});
    };
    // A derived address that the camera lacks is not the end of the preview. A "sub-stream" that is the main one is
    // told by its proper name.
    if (sub_address) {
        note_host(*sub_address);
        if (with_credentials(*sub_address) != main_url) add_fallback(with_credentials(*sub_address), SubProfile);
    }
    add_fallback(main_url, Main);
    urls.named_host = named_host;
    return urls;
}

std::optional<std::uint16_t> rtsp_port(std::string_view url) {
    const auto address = parse_rtsp_address(url);
    if (!address || address->port.empty()) return std::nullopt;
    return parse_integer<std::uint16_t>(address->port);
}

}  // namespace mavlix::core
