#pragma once

#include "base/channel.h"
#include "base/result.h"
#include "base/task.h"

#include <memory>
#include <string>
#include <string_view>

namespace mavlix::net {

/// The client's end of a WebSocket that carries text, for use on the strand that opened it.
/// Dropping it cuts the connection without a close message.
class WebSocket {
public:
    /// Opens a "ws" or "wss" address; the latter must prove its name with a certificate from a public authority.
    /// Fails with "timeout" once the limit has passed.
    static Task<Result<WebSocket>> connect(std::string_view address, Duration limit);

    /// The peer's text messages; others are skipped. It ends with the connection, whatever the reason.
    /// Unlike a read from the socket, a wait for it can be cancelled without harm.
    Receiver<std::string>& texts() { return texts_; }

    /// One message at a time. After a failure the connection is of no further use.
    Task<Result<>> send_text(std::string_view text);

    /// Takes leave with a close message, without waiting long for the peer's.
    Task<> close();

    /// Hides Beast and OpenSSL, which are slow to compile.
    class Stream;

private:
    WebSocket(std::shared_ptr<Stream> stream, Receiver<std::string> texts, TaskHandle reader)
        : stream_{std::move(stream)}, texts_{std::move(texts)}, reader_{std::move(reader)} {}

    std::shared_ptr<Stream> stream_;  // shared with the reader, which unwinds after this is gone
    Receiver<std::string> texts_;
    ScopedTask reader_;
};

}  // namespace mavlix::net
