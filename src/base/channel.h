#pragma once

#include "base/guarded.h"
#include "base/task.h"
#include "base/wakeup.h"

#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

// A first-in first-out queue from any number of senders, on any threads, to one receiver.
// A cancelled wait loses no message. A channel of capacity 1 also serves as the reply to a request.
namespace mavlix {

inline constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

enum class SendStatus { Sent, Full, Closed };

namespace detail {

template <class T>
struct ChannelState {
    struct Queue {
        std::deque<T> messages;
        std::size_t reserved = 0;  ///< places promised to a `SendPermit`
        bool has_senders = true;
        bool has_receiver = true;
    };

    explicit ChannelState(std::size_t room) : capacity{room} {}

    /// Takes the message only when it is sent.
    SendStatus offer(T& message, std::size_t room) {
        {
            const auto open = queue.lock();
            if (!open->has_receiver) return SendStatus::Closed;
            if (open->messages.size() + open->reserved >= room) return SendStatus::Full;
            open->messages.push_back(std::move(message));
        }
        readable.notify();
        return SendStatus::Sent;
    }

    bool reserve() {
        const auto open = queue.lock();
        if (!open->has_receiver || open->messages.size() + open->reserved >= capacity) return false;
        ++open->reserved;
        return true;
    }

    /// Fills a reserved place, or frees it when there is no message.
    void fill(std::optional<T> message) {
        {
            const auto open = queue.lock();
            --open->reserved;
            if (message && open->has_receiver) open->messages.push_back(std::move(*message));
        }
        (message ? readable : writable).notify();
    }

    const std::size_t capacity;
    Guarded<Queue> queue;
    Wakeup readable;
    Wakeup writable;
};

}  // namespace detail

template <class T>
class Sender;

/// A place kept in a channel for one message: what is done between reserving it and sending can no longer make the
/// send fail for want of room. A permit that is dropped unused frees its place.
template <class T>
class SendPermit {
public:
    SendPermit(SendPermit&& other) noexcept : state_{std::exchange(other.state_, nullptr)} {}
    SendPermit& operator=(SendPermit&&) = delete;
    ~SendPermit() {
        if (state_) state_->fill(std::nullopt);
    }

    void send(T message) && { std::exchange(state_, nullptr)->fill(std::move(message)); }

private:
    friend class Sender<T>;
    explicit SendPermit(std::shared_ptr<detail::ChannelState<T>> state) : state_{std::move(state)} {}

    std::shared_ptr<detail::ChannelState<T>> state_;  ///< counts as a sender while the permit lasts
};

/// The sending end. Copy it freely: the channel ends when the last copy goes. A default one is closed.
template <class T>
class Sender {
    using State = detail::ChannelState<T>;

public:
    Sender() = default;
    explicit Sender(std::shared_ptr<State> state)
        : state_{state.get(), [state](State*) mutable {
                     state->queue.lock()->has_senders = false;
                     std::exchange(state, nullptr)->readable.notify();
                 }} {}

    /// Never waits.
    SendStatus try_send(T message) const {
        return state_ ? state_->offer(message, state_->capacity) : SendStatus::Closed;
    }

    /// Never waits, and takes the message even when the channel is full: for the few that must arrive whatever the
    /// backlog, such as a request to quit.
    SendStatus push(T message) const { return state_ ? state_->offer(message, unbounded) : SendStatus::Closed; }

    /// Keeps a place for one message, when there is room and a receiver. Never waits.
    std::optional<SendPermit<T>> try_reserve() const {
        if (!state_ || !state_->reserve()) return std::nullopt;
        return SendPermit<T>{state_};
    }

    /// Waits for room. False when the receiver is gone.
    Task<bool> send(T message) const { return send_when_possible(state_, std::move(message)); }

    bool closed() const { return !state_ || !state_->queue.lock()->has_receiver; }

private:
    static Task<bool> send_when_possible(std::shared_ptr<State> state, T message) {
        if (!state) co_return false;
        auto status = SendStatus::Full;
        co_await state->writable.wait_until(
            [&] { return (status = state->offer(message, state->capacity)) != SendStatus::Full; });
        co_return status == SendStatus::Sent;
    }

    std::shared_ptr<State> state_;
};

/// The receiving end. When it goes, queued messages are dropped and senders are refused.
template <class T>
class Receiver {
    using State = detail::ChannelState<T>;

public:
    explicit Receiver(std::shared_ptr<State> state) : state_{std::move(state)} {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        close();
        state_ = std::move(other.state_);
        return *this;
    }
    ~Receiver() { close(); }

    /// The next message; none once the channel has ended, or when the deadline comes first.
    Task<std::optional<T>> next(Instant deadline = Instant::max()) {
        co_await ready(deadline);
        co_return try_next();
    }

    std::optional<T> try_next() {
        std::optional<T> message;
        if (const auto queue = state_->queue.lock(); !queue->messages.empty()) {
            message.emplace(std::move(queue->messages.front()));
            queue->messages.pop_front();
        }
        if (message) state_->writable.notify();
        return message;
    }

    /// Waits until `next` would not, and takes nothing: the way to `race` several channels.
    Task<> ready(Instant deadline = Instant::max()) {
        const auto has_news = [this] {
            const auto queue = state_->queue.lock();
            return !queue->messages.empty() || !queue->has_senders || !queue->has_receiver;
        };
        co_await state_->readable.wait_until(has_news, deadline);
    }

    /// Whether no message will ever come again.
    bool ended() const {
        const auto queue = state_->queue.lock();
        return queue->messages.empty() && (!queue->has_senders || !queue->has_receiver);
    }

    void close() {
        if (!state_) return;
        std::deque<T> dropped;  // destroyed outside the lock: a message may hold a sender
        {
            const auto queue = state_->queue.lock();
            queue->has_receiver = false;
            dropped.swap(queue->messages);
        }
        state_->writable.notify();
        state_->readable.notify();
    }

private:
    std::shared_ptr<State> state_;
};

template <class T>
struct Channel {
    Sender<T> sender;
    Receiver<T> receiver;
};

template <class T>
Channel<T> make_channel(std::size_t capacity) {
    auto state = std::make_shared<detail::ChannelState<T>>(capacity);
    return {Sender<T>{state}, Receiver<T>{state}};
}

}  // namespace mavlix
