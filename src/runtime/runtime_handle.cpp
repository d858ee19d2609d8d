/*
 * Turns calls from other strands into messages for the runtime, and questions into messages with a
 * reply channel on which the caller then waits.
 */
#include "runtime/runtime_handle.h"

namespace mavlix::runtime {
namespace {

// The question takes the reply's sender along and none stays here, so a question that is dropped
// unanswered ends the wait with none.
template <class Answer, class Question>
Task<std::optional<Answer>> ask(const RuntimeHandle& runtime, Question question) {
    auto reply = make_channel<Answer>(1);
    question.reply = std::move(reply.sender);
    co_await runtime.send(std::move(question));
    co_return co_await reply.receiver.next();
}

}  // namespace

Task<> RuntimeHandle::send(RuntimeMessage message) const { co_await sender_.send(std::move(message)); }

Task<std::optional<std::size_t>> RuntimeHandle::clip_jobs_running() const {
    return ask<std::size_t>(*this, CountClipJobs{});
}

// The outer optional is empty when no answer came, the inner one when the port has no hub. The
// caller sees none for both.
Task<std::optional<host::Endpoint>> RuntimeHandle::live_address(std::uint16_t port) const {
    const auto answer = co_await ask<std::optional<host::Endpoint>>(*this, LiveAddress{.port = port});
    co_return answer.value_or(std::nullopt);
}

Task<std::optional<std::size_t>> RuntimeHandle::live_backlog(std::uint16_t port, LiveKey key) const {
    const auto answer = co_await ask<std::optional<std::size_t>>(*this, LiveBacklog{.port = port, .key = key});
    co_return answer.value_or(std::nullopt);
}

Task<core::AudioAnswer> RuntimeHandle::camera_audio(std::uint16_t port) const {
    const auto answer = co_await ask<core::AudioAnswer>(*this, ProbeCameraAudio{.port = port});
    co_return answer.value_or(core::AudioAnswer::Unreadable);
}

}  // namespace mavlix::runtime
