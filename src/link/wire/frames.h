#pragma once

#include "base/channel.h"
#include "base/rate_limit.h"
#include "base/wakeup.h"
#include "host/tcp.h"
#include "link/command.h"

#include <atomic>

// After the greeting, both directions of the link carry frames: a type byte, the length of the body in four bytes,
// little-endian, and the body. An idle link is silent for hours, so only a frame that has begun has a time limit.
namespace mavlix::link {

/// What a window writes first on the instance port.
inline constexpr std::string_view greeting = "ui\n";

/// A reader skips a frame of any type that it does not expect.
enum class FrameType : std::uint8_t { Snapshot = 1, Preview = 2, Command = 3 };

struct Frame {
    FrameType type;
    std::string body;
};

Task<Result<>> write_frame(host::TcpSocket& socket, FrameType type, std::string_view body);

/// Fails when the stream ends, or announces a body of more than 16 MiB.
Task<Result<Frame>> read_frame(host::TcpSocket& socket);

/// What a peer is doing: whether it is in the middle of sending a frame, for whoever must choose a link to close; and
/// how often it has answered that it showed itself, for whoever asked it to.
struct LinkActivity {
    std::atomic<bool> in_frame = false;
    std::atomic<std::uint64_t> shown = 0;
    Wakeup shown_changed;
};

/// A window writes a whole frame at once, so one that has not come whole by then never will: its peer holds a link,
/// and up to 16 MiB, for nothing.
inline constexpr auto frame_limit = 10s;

/// The service's side: passes the commands on until a read fails, or a frame takes longer than `frame_limit`. What is
/// no command is passed over unread, and `Shown` is counted in `activity`. A command that cannot be read is dropped,
/// and said in `log` by its size alone; a frame too slow, too. Both as often as `notes` allows.
Task<> read_command_frames(host::TcpSocket& socket, Sender<Command> commands, const Logger& log, RateLimit& notes,
                           LinkActivity& activity);

/// The window's side: writes the commands until their channel ends or a write fails, then ends its direction.
Task<> write_command_frames(host::TcpSocket& socket, Receiver<Command>& commands);

}  // namespace mavlix::link
