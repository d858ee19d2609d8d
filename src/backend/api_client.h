#pragma once

#include "base/json.h"
#include "base/result.h"
#include "base/task.h"
#include "net/http_message.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix::backend {

inline constexpr auto api_key_header = "mav-lix-api-key";
inline constexpr Duration default_request_limit = 30s;

/// The most that a call's answer may hold: some ten times what a big club's records make of it, since a refused answer
/// loses the call. Only a picture comes near what the station itself sends.
enum class AnswerSize : std::uint64_t {
    Outcome = 64 << 10,  ///< a change's or an upload's word on it
    Record = 256 << 10,  ///< a user, a club, a set of keys
    List = 2 << 20,      ///< a club's courts or sponsors, a shared setting
    Picture = 16 << 20,
};

/// A failed call, for those who treat one status differently from another.
struct ApiError {
    std::optional<int> status;  ///< none when no answer came
    std::string text;           ///< "label: reason", followed by " (HTTP status)" when there is one
};

using ApiResult = std::expected<Json, ApiError>;

/// The backend's REST interface: an address and a key, cheap to copy. A call does not need the client to outlive it.
/// A `path` starts with '/' and is sent as it stands; a `label` names the call in its error text.
/// Unless said otherwise, a call gives the answer's "result", or the whole answer when it has none.
class ApiClient {
public:
    ApiClient(std::string_view base_url, std::string api_key);

    /// Without a trailing '/'.
    const std::string& base_url() const { return base_url_; }
    const std::string& api_key() const { return api_key_; }

    /// A request that carries the key, to be completed and given to `call` or `net::fetch`.
    net::HttpRequest request(std::string method, std::string_view path, AnswerSize answer,
                             Duration limit = default_request_limit) const;

    // The three ways of making a change. The answer to each is an `AnswerSize::Outcome`.
    Task<Result<Json>> send_json(std::string method, std::string_view path, std::string label, const Json& body,
                                 Duration limit = default_request_limit) const;
    Task<Result<Json>> send_multipart(std::string method, std::string_view path, std::string label,
                                      net::MultipartBody form) const;
    Task<Result<Json>> send_delete(std::string_view path, std::string label) const;

    /// Also unwraps "results", the envelope of a list. An empty body is null; any other that is not JSON fails.
    Task<Result<Json>> get_result(std::string_view path, AnswerSize answer) const;

    /// As `get_result`, but null for what the backend does not know (404).
    Task<Result<Json>> find_result(std::string_view path, AnswerSize answer) const;

    /// The body itself, a picture; none when nothing is there (404).
    Task<Result<std::optional<std::string>>> get_bytes(std::string_view path) const;

private:
    std::string base_url_;
    std::string api_key_;
};

/// Makes a request and reads the answer as the backend words it. A body that is not JSON counts as null.
Task<ApiResult> call(net::HttpRequest request, std::string label);

}  // namespace mavlix::backend
