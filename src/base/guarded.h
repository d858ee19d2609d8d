#pragma once

#include <mutex>
#include <utility>

namespace mavlix {

/// A value that can only be reached under its lock. Never keep the access across a `co_await`.
template <class T>
class Guarded {
    template <class Value>
    class [[nodiscard]] Access {
    public:
        Access(std::mutex& mutex, Value& value) : lock_{mutex}, value_{value} {}
        Value* operator->() const { return &value_; }
        Value& operator*() const { return value_; }

    private:
        std::scoped_lock<std::mutex> lock_;
        Value& value_;
    };

public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    Access<T> lock() { return {mutex_, value_}; }
    Access<const T> lock() const { return {mutex_, value_}; }

    T copy() const { return *lock(); }
    void replace(T value) { *lock() = std::move(value); }
    T take() { return std::exchange(*lock(), T{}); }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace mavlix
