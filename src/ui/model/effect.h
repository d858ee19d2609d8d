#pragma once

#include "base/clock.h"
#include "ui/model/message.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>

// What an update asks of the toolkit or the desktop. None of it blocks the window; an outcome comes back as a message.
namespace mavlix::ui {

struct Exit {};

/// Opens the window, or restores it, and gives it the focus.
struct ShowWindow {};

struct CloseWindow {};

struct SendLater {
    Duration delay;
    Message message;
};

/// Lets the operator choose a picture file. When they cancel, no message follows.
struct PickImage {
    std::function<Message(std::string path)> picked;
};

/// Answered by `MovePromptAnswered`.
struct PromptMoveToApplications {
    static constexpr std::string_view accept = "Move to Applications";
    static constexpr std::string_view refuse = "Not Now";

    std::string notice;
};

struct CopyToClipboard {
    std::string text;
};

struct OpenLink {
    std::string address;
};

using Effect = std::variant<std::monostate, Exit, ShowWindow, CloseWindow, SendLater, PickImage,
                            PromptMoveToApplications, CopyToClipboard, OpenLink>;

}  // namespace mavlix::ui
