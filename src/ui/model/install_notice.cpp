/*
 * Words the question about moving to the Applications folder and makes sure that it is put once.
 */
#include "ui/model/handlers.h"

#include <fmt/core.h>

#include <utility>

namespace mavlix::ui {
namespace {

std::string notice_text(const link::Outside& outside) {
    std::string text =
        outside.read_only
            ? "Mav-Lix Ririzid is running from a disk image or a temporary copy, so it can't update itself or start "
              "when the Mac starts. Move it to the Applications folder? It opens again from there."
            : fmt::format(
                  "Mav-Lix Ririzid is running from {}, not from the Applications folder. Move it to Applications? It "
                  "opens again from there. macOS may ask to let it use that folder: click Allow.",
                  outside.from);
    if (outside.replaces) text += " The copy already in Applications goes to the Trash.";
    return text;
}

}  // namespace

std::optional<PromptMoveToApplications> install_notice(App& app) {
    const auto& outside = app.snapshot.outside_applications;
    // The flag is set only when there is something to ask, because the exchange runs after the
    // first test: a snapshot without the notice does not use up the one chance.
    if (!outside || std::exchange(app.move_prompt_shown, true)) return std::nullopt;
    // Tells the link that the question is being put, before any answer can come.
    app.send_command(link::MoveQuestion{link::Asked{}});
    return PromptMoveToApplications{notice_text(*outside)};
}

}  // namespace mavlix::ui
