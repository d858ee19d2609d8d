#include "net/http_client.h"

#include "base/channel.h"
#include "base/panic.h"
#include "base/text.h"
#include "host/usage.h"
#include "net/http/transfer.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace mavlix::net {
namespace {

using enum HttpError::Kind;

constexpr int most_redirects = 10;
constexpr std::size_t large_body = 256 << 10;  // some milliseconds of parsing

// The value of an answer may take this many times the answer's length, as `parse_json_within` counts it: enough for a
// list of the backend's records, too little for one of tiny objects. Below the floor, an answer of any shape costs
// too little to be refused.
constexpr std::size_t most_parse_growth = 4;
constexpr std::size_t parse_memory_floor = 4 << 20;

// The one place where the memory of a large answer goes back to the system: by then whoever asked for it has mostly
// dropped its value and their copies of it, and what a refused parse grew through is free too. The allocator would keep
// it all for later, and a process that once read a large answer would stay that large. One return waits at a time.
constexpr auto memory_return_delay = 5s;
std::atomic<bool> memory_return_pending{false};

Task<> return_memory_soon() {
    co_await sleep_for(memory_return_delay);
    memory_return_pending = false;
    co_await blocking([] { host::return_free_memory(); });
}

std::unexpected<HttpError> failure(HttpError::Kind kind, std::string message) {
    return std::unexpected{HttpError{kind, std::move(message)}};
}

/// Performs a transfer on a thread of its own, so that a slow upload holds up neither a strand nor the blocking pool.
/// The thread never outlives this object, and so may use what the task owns.
class TransferThread {
public:
    TransferThread(Transfer& transfer, Sender<HttpResult> outcome)
        : transfer_{transfer}, thread_{start_thread("http", [&transfer, outcome = std::move(outcome)] {
              outcome.try_send(transfer.perform());
          })} {}
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;
    ~TransferThread() {
        transfer_.abort();
        thread_.join();
    }

private:
    Transfer& transfer_;
    std::thread thread_;
};

Task<HttpResult> perform(Transfer& transfer, Instant deadline) {
    auto outcome = make_channel<HttpResult>(1);
    const TransferThread thread{transfer, std::move(outcome.sender)};
    if (auto result = co_await outcome.receiver.next(deadline)) co_return std::move(*result);
    co_return outcome.receiver.ended() ? failure(Request, "the transfer panicked") : failure(Timeout, "timed out");
}

/// Whether a header says what is asked rather than who asks, and so goes along to another origin: a download that
/// a release host sends on to a mirror must still ask for the rest, not the whole, of what it has.
bool describes_what_is_asked(const Field& header) {
    static constexpr std::array names{"Range", "If-Range", "Accept", "Accept-Encoding", "Accept-Language"};
    return std::ranges::any_of(names, [&](std::string_view name) { return equals_ignoring_case(header.name, name); });
}

/// Plain http is a way on only from plain http, and only to where the request already was or to this machine.
bool may_redirect(const Origin& from, const Origin& to) {
    return to.is_secure() || (!from.is_secure() && (to == from || (from.is_loopback() && to.is_loopback())));
}

}  // namespace

Task<HttpResult> fetch(HttpRequest request) {
    const auto deadline = request.limits.total ? monotonic_now() + *request.limits.total : Instant::max();
    auto origin = Origin::of(request.url);
    if (!origin) co_return failure(Request, "not an http or https address");

    for (int redirects = 0; redirects <= most_redirects; ++redirects) {
        Transfer transfer{request, *origin};
        auto response = co_await perform(transfer, deadline);
        const auto target = transfer.redirect_target();
        if (!response || !target || !request.follow_redirects || request.method != "GET") co_return response;

        const auto next = Origin::of(*target);
        if (!next || !may_redirect(*origin, *next)) co_return failure(Exchange, "redirected to an insecure address");
        if (next != origin) {
            std::erase_if(request.headers, [](const Field& header) { return !describes_what_is_asked(header); });
            request.digest_login.reset();
        }
        request.url = *target;
        origin = next;
    }
    co_return failure(Exchange, "too many redirects");
}

Task<Result<Json>> parse_json_body(std::string_view body) {
    const auto most_memory = std::max(parse_memory_floor, most_parse_growth * body.size());
    if (body.size() < large_body) co_return parse_json_within(body, most_memory);
    auto parsed = co_await blocking([body, most_memory] { return parse_json_within(body, most_memory); });
    if (!memory_return_pending.exchange(true)) spawn(co_await this_strand, "memory return", return_memory_soon());
    co_return parsed;
}

}  // namespace mavlix::net
