#include "core/camera/stream_urls.h"

#include "base/encoding.h"
#include "base/text.h"

namespace mavlix::core {
namespace {

/// An address without its user information.
struct Address {
    std::string scheme;  ///< With its "://".
    std::string rest;    ///< From the host on.
};

std::optional<Address> parse_rtsp_address(std::string_view text) {
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    // Some cameras answer in capitals, which ffmpeg would not take.
    const auto scheme = to_lower(text.substr(0, scheme_end + 3));
    if (scheme != "rtsp://" && scheme != "rtsps://") return std::nullopt;
    if (!is_one_word(text)) return std::nullopt;

    auto rest = text.substr(scheme.size());
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    return Address{scheme, std::string{rest}};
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

Failure refuse(std::string_view which) {
    return fail("The camera's {} address is not a plain rtsp:// or rtsps:// address", which);
}

}  // namespace

Result<StreamUrls> stream_urls(std::string_view main, const std::optional<std::string>& sub, std::string_view username,
                               std::string_view password) {
    using enum StreamUrls::PreviewSource;
    const auto with_credentials = [&](const Address& address) {
        return fmt::format("{}{}:{}@{}", address.scheme, encode_userinfo(username), encode_userinfo(password),
                           address.rest);
    };

    const auto main_address = parse_rtsp_address(main);
    if (!main_address) return refuse("stream");
    const auto main_url = with_credentials(*main_address);
    if (const auto variant = preview_variant(*main_address))
        return StreamUrls{main_url, with_credentials(*variant), Channel};
    if (!sub) return StreamUrls{main_url, main_url, Main};

    const auto sub_address = parse_rtsp_address(*sub);
    if (!sub_address) return refuse("sub-stream");
    return StreamUrls{main_url, with_credentials(*sub_address), SubProfile};
}

}  // namespace mavlix::core
