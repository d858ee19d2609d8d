#pragma once

#include "base/task.h"
#include "net/http_message.h"
#include "youtube/credentials.h"

#include <string_view>

namespace mavlix::youtube {

/// The YouTube Data API, on behalf of one club. Each call is made once: whether to try again is the caller's to say.
/// Tasks on one strand may share it.
class YouTubeClient {
public:
    /// `base_url` is the API's host, such as "https://www.googleapis.com"; the client adds the path of the version.
    YouTubeClient(OAuthCredentials credentials, std::string_view base_url, std::string token_url);

    /// One authorised call to a `path` under the version's root, such as "/liveBroadcasts?part=id"; `op` names it in
    /// the error text. A null body is not sent, and an empty answer is null.
    Task<Result<Json>> send(std::string method, std::string path, std::string op, Json body = {});

    /// What `send` asks, once it has a token.
    net::HttpRequest request(std::string method, std::string_view path, std::string_view bearer) const;

    /// How a fresh token is asked for.
    net::HttpRequest token_request() const;

private:
    struct CachedToken {
        std::string access_token;
        Instant expires_at;
    };

    Task<Result<std::string>> token();

    OAuthCredentials credentials_;
    std::string base_url_;
    std::string token_url_;
    std::optional<CachedToken> token_cache_;
};

}  // namespace mavlix::youtube
