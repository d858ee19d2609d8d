#pragma once

#include "link/command.h"
#include "link/snapshot.h"

#include <string_view>

// The bodies of the link's frames.
namespace mavlix::link {

/// The longest body that a frame carries, either way.
constexpr std::size_t max_frame_body = 16 * 1024 * 1024;

/// A text that a peer sends for display is cut to this many characters where it comes in, the last of which is then
/// an ellipsis. What the window can save back is never cut.
constexpr std::size_t max_text_characters = 512;

std::string bounded_text(std::string text);

/// Whole, when it fits in a frame. Otherwise its longest lists and texts are cut, and `partial` names them.
std::string encode_snapshot(const Snapshot& snapshot);
std::optional<Snapshot> decode_snapshot(std::string_view body);

std::string encode_command(const Command& command);
std::optional<Command> decode_command(std::string_view body);

/// A court's picture on its way to the window.
struct PreviewMessage {
    CourtPort port;
    std::string_view image;
};

std::string encode_preview(const PreviewMessage& preview);

/// None when the body holds no picture. The image is a view into the body.
std::optional<PreviewMessage> decode_preview(std::string_view body);

}  // namespace mavlix::link
