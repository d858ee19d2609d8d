#include "host/posix/descriptor.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mavlix::host {
namespace {

/// Lends a descriptor to the scheduler.
struct Watch {
    ~Watch() { watched.release(); }

    asio::posix::stream_descriptor watched;
};

}  // namespace

Task<> wait_until_ready(const Descriptor& descriptor, Readiness readiness) {
    using Base = asio::posix::descriptor_base;
    Watch watch{{co_await this_strand, descriptor.number()}};
    co_await watch.watched.async_wait(readiness == Readiness::Readable ? Base::wait_read : Base::wait_write,
                                      asio::as_tuple(asio::use_awaitable));
    co_await cancellation_point();
}

}  // namespace mavlix::host
