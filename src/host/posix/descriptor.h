#pragma once

#include "base/task.h"

#include <unistd.h>

#include <utility>

namespace mavlix::host {

/// An open file descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number_{number} {}
    Descriptor(Descriptor&& other) noexcept : number_{other.release()} {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(number_, other.number_);
        return *this;
    }
    ~Descriptor() {
        if (is_open()) ::close(number_);
    }

    bool is_open() const { return number_ >= 0; }
    int number() const { return number_; }
    int release() { return std::exchange(number_, -1); }

private:
    int number_ = -1;
};

enum class Readiness { Readable, Writable };

/// The descriptor is watched only while this waits: Asio's own objects would wake a thread at every write to it.
Task<> wait_until_ready(const Descriptor& descriptor, Readiness readiness);

}  // namespace mavlix::host
