/*
 * Starts a child process and sets two tasks beside it: one drains its standard error, the other
 * waits for its end. Lines go from the pipe through the splitter into a short tail and a bounded
 * channel, and the tail travels with the exit message. The waiting task shares the process with
 * the handle, so it can still report the end after the handle is gone.
 */
#include "media/children/child_proc.h"

#include "media/children/line_splitter.h"

#include <deque>

namespace mavlix::media {
namespace {

constexpr std::size_t tail_lines = 50;
constexpr std::size_t most_unread_lines = 4096;
constexpr std::size_t read_bytes = 4096;

// A process that the child left behind may hold the pipe open.
constexpr auto last_lines_wait = 2s;

using Tail = std::deque<std::string>;

Task<> stderr_reader_task(host::Pipe errors, Tail& tail, Sender<std::string> lines) {
    LineSplitter splitter;
    std::string buffer(read_bytes, '\0');
    while (const auto count = co_await errors.read_some(buffer)) {
        for (auto& line : splitter.push({buffer.data(), count})) {
            if (tail.size() == tail_lines) tail.pop_front();
            tail.push_back(line);
            // Does not wait for room: with 4096 lines unread this one is lost to the channel, but
            // the tail has it and the pipe keeps draining.
            lines.try_send(std::move(line));
        }
    }
}

Task<> wait_task(std::shared_ptr<host::ChildProcess> process, host::Pipe errors, ProcTracker tracker,
                 Sender<std::string> lines, Sender<ExitInfo> exit) {
    const auto started = monotonic_now();
    Tail tail;
    const ScopedTask reader =
        spawn(co_await this_strand, "child stderr", stderr_reader_task(std::move(errors), tail, std::move(lines)));

    const auto status = co_await process->wait();
    const auto runtime = std::chrono::floor<Duration>(monotonic_now() - started);
    if (!co_await with_timeout(last_lines_wait, reader->join())) {
        reader->cancel();
        // Joined again after the cancel, so that nothing writes to the tail while it is copied
        // below.
        std::ignore = co_await reader->join();
    }

    // Comes before the exit message, so whoever receives that finds the tracker already told.
    if (tracker.remove) tracker.remove(process->id(), status.cpu_time);
    exit.try_send({status, runtime, {tail.begin(), tail.end()}});
}

}  // namespace

Result<ChildProc> ChildProc::spawn(const Executor& strand, const SpawnSpec& spec, ProcTracker tracker) {
    auto started = host::ChildProcess::start(strand, spec);
    if (!started) return fail(started.error());

    auto lines = make_channel<std::string>(most_unread_lines);
    auto exit = make_channel<ExitInfo>(1);
    // Moves the input, output and process out of `started`, and leaves `errors` there for the
    // waiting task.
    ChildProc child{*started, std::move(lines.receiver), std::move(exit.receiver)};
    if (tracker.add) tracker.add(child.pid());
    mavlix::spawn(strand, "child",
                  wait_task(child.process_, std::move(started->errors), std::move(tracker), std::move(lines.sender),
                            std::move(exit.sender)));
    return child;
}

ChildProc::ChildProc(host::ChildProcess::Started& started, Receiver<std::string> lines, Receiver<ExitInfo> exit_info)
    : input{std::move(started.input)},
      output{std::move(started.output)},
      stderr_lines{std::move(lines)},
      exit{std::move(exit_info)},
      process_{std::make_shared<host::ChildProcess>(std::move(started.process))} {}

void ChildProc::kill() const {
    // Null in a moved-from handle, whose destructor comes here too.
    if (process_) process_->kill();
}

}  // namespace mavlix::media
