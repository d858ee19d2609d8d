#include "host/posix/descriptor.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <poll.h>

namespace mavlix::host {
namespace {

/// Lends a descriptor to the scheduler.
struct Watch {
    ~Watch() { watched.release(); }

    asio::posix::stream_descriptor watched;
};

bool is_ready(const Descriptor& descriptor, Readiness readiness) {
    pollfd asked{.fd = descriptor.number(),
                 .events = readiness == Readiness::Readable ? short{POLLIN} : short{POLLOUT}};
    return ::poll(&asked, 1, 0) > 0;
}

}  // namespace

Task<> wait_until_ready(const Descriptor& descriptor, Readiness readiness) {
    using Base = asio::posix::descriptor_base;
    Watch watch{{co_await this_strand, descriptor.number()}};
    // Asio reuses its records of descriptors, and so may pass on a late event that was meant for another one.
    do {
        co_await watch.watched.async_wait(readiness == Readiness::Readable ? Base::wait_read : Base::wait_write,
                                          asio::as_tuple(asio::use_awaitable));
        co_await cancellation_point();
    } while (!is_ready(descriptor, readiness));
}

}  // namespace mavlix::host
