#include "net/http/origin.h"

#include "base/text.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace mavlix::net {
namespace {

std::string part_of(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    curl_url_get(url, part, &text, CURLU_DEFAULT_PORT);
    const std::unique_ptr<char, decltype(&curl_free)> owner{text, curl_free};
    return to_lower(text ? text : "");
}

}  // namespace

std::optional<Origin> Origin::of(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed{curl_url(), curl_url_cleanup};
    // `c_str()` would end at an embedded null, and only the part before it would be judged. With
    // no flags set, libcurl refuses an address without a scheme instead of guessing one.
    if (url.contains('\0') || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;

    Origin origin{part_of(parsed.get(), CURLUPART_SCHEME), part_of(parsed.get(), CURLUPART_HOST),
                  part_of(parsed.get(), CURLUPART_PORT)};
    if (origin.scheme != "http" && !origin.is_secure()) return std::nullopt;
    return origin;
}

bool Origin::is_ipv4() const {
    // "127.example.com" fails here by its letters, so its first four characters do not make it
    // loopback.
    return std::ranges::all_of(host, [](char c) { return is_digit(c) || c == '.'; });
}

bool Origin::is_loopback() const {
    // The HTTP client takes every name under "localhost" for loopback without asking the resolver.
    return host == "localhost" || host.ends_with(".localhost") || host == "[::1]" ||
           (is_ipv4() && host.starts_with("127."));
}

}  // namespace mavlix::net
