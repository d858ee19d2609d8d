#pragma once

#include "base/task.h"
#include "net/http_message.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mavlix::test {

struct SeenRequest {
    std::string method;
    std::string target;  ///< path and query, as sent
    net::Fields headers;
    std::string body;

    /// Empty when there is none.
    std::string header(std::string_view name) const { return net::find_header(headers, name).value_or(""); }
};

struct Reply {
    enum class Fault {
        None,
        Hang,      ///< stays connected and says nothing
        Drop,      ///< closes without a word
        Truncate,  ///< closes half way through the body
        Drip,      ///< sends the body a byte every 20 ms
    };

    int status = 200;
    std::string body;
    net::Fields headers;
    Fault fault = Fault::None;
};

/// An HTTP peer on a free loopback port, which answers as it is told and remembers what it was asked.
class HttpServer {
public:
    using Handler = std::function<Reply(const SeenRequest&)>;

    /// Gives these replies in turn, and the last one from then on.
    explicit HttpServer(std::vector<Reply> script);
    HttpServer(std::initializer_list<Reply> script) : HttpServer(std::vector<Reply>(script)) {}

    /// The handler is called for one request at a time, and never after the server has gone.
    explicit HttpServer(Handler handler);

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    std::uint16_t port() const { return port_; }
    std::string url(std::string_view target = "") const;
    std::vector<SeenRequest> requests() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::uint16_t port_ = 0;
    ScopedTask accepting_;
};

}  // namespace mavlix::test
