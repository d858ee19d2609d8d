#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/result.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mavlix::net {

/// A header, a form field or a query item.
struct Field {
    std::string name;
    std::string value;

    bool operator==(const Field&) const = default;
};

using Fields = std::vector<Field>;

/// The value of the first header of that name, in any case.
std::optional<std::string> find_header(const Fields& headers, std::string_view name);

/// "a=1&b=x%20y": a query, or the text of a form.
std::string encode_fields(const Fields& fields);

struct TextBody {
    std::string content_type;
    std::string text;
};

TextBody json_body(const Json& value);
TextBody form_body(const Fields& fields);

/// A part of a multipart form. A path is read from disk while it is sent.
struct FormPart {
    std::string name;
    std::variant<std::string, std::filesystem::path> content;
    std::string file_name;     ///< empty for a plain field
    std::string content_type;  ///< empty to leave it unsaid
};

using MultipartBody = std::vector<FormPart>;

struct Login {
    std::string username;
    std::string password;
};

struct HttpLimits {
    Duration connect = 10s;
    std::optional<Duration> total = 30s;      ///< redirects included
    std::optional<Duration> stall;            ///< with no byte of a body moving either way
    std::optional<Duration> answer;           ///< from the end of the request's body, or the answer's start
    std::uint64_t response_bytes = 16 << 20;  ///< also of a body that goes to a sink
};

struct DownloadProgress {
    int status = 0;              ///< of the answer: a 206 continues what an earlier exchange began
    std::uint64_t received = 0;  ///< the piece at hand included
    std::optional<std::uint64_t> total;
    const Fields* headers = nullptr;  ///< of the answer, for the length of the call
};

/// Takes a body piece by piece, on a thread where it may block. A failure ends the exchange.
using BodySink = std::function<Result<>(std::string_view piece, DownloadProgress)>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    Fields headers;  ///< one with an empty value is not sent
    std::variant<std::monostate, TextBody, MultipartBody> body;
    HttpLimits limits;

    /// Used if the peer asks for Digest. It is never sent in the clear.
    std::optional<Login> digest_login;

    /// For a GET. Never from https to http; once the origin changes, the login and every header but those that say what
    /// is asked (such as `Range`) stay behind.
    bool follow_redirects = false;

    /// For peers on the club's own network. Loopback is never reached through a proxy anyway.
    bool bypass_proxy = false;

    /// Gets the body of a 2xx answer in place of `HttpResponse::body`. Never called after `fetch` has ended.
    BodySink sink;
};

struct HttpResponse {
    int status = 0;
    Fields headers;
    std::string body;

    bool ok() const { return status >= 200 && status < 300; }
    std::optional<std::string> header(std::string_view name) const { return find_header(headers, name); }
};

/// Why there is no answer.
struct HttpError {
    enum class Kind {
        Request,   ///< our own doing: a bad address or header, a file that cannot be read, a sink that failed
        Connect,   ///< no such host, no connection, or a certificate that is not trusted
        Timeout,   ///< any of the three time limits
        Exchange,  ///< it broke off, or the answer was malformed, too large or a forbidden redirect
    };

    Kind kind;
    std::string message;  ///< fit for the log: it quotes neither the address nor a header nor a body
};

using HttpResult = std::expected<HttpResponse, HttpError>;

}  // namespace mavlix::net
