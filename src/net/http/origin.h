#pragma once

#include <optional>
#include <string>

namespace mavlix::net {

/// Whom an address leads to, as the library that will connect reads it.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;

    /// None for anything but a whole http or https address.
    static std::optional<Origin> of(const std::string& url);

    bool is_secure() const { return scheme == "https"; }
    bool is_ipv4() const;
    bool is_loopback() const;

    bool operator==(const Origin&) const = default;
};

}  // namespace mavlix::net
