#pragma once

#include "base/overloaded.h"
#include "link/shared.h"
#include "ui/model/app.h"

#include <type_traits>

// The branches of `App::update`, one for each group of messages.
namespace mavlix::ui {

Effect handle(App& app, const WindowMessage& message, Instant now);
Effect handle(App& app, const AccountMessage& message, Instant now);
Effect handle(App& app, const StreamsMessage& message, Instant now);
Effect handle(App& app, const GoLiveMessage& message, Instant now);
Effect handle(App& app, const QrMessage& message, Instant now);
Effect handle(App& app, const ClubMessage& message, Instant now);
Effect handle(App& app, const CourtsMessage& message, Instant now);
Effect handle(App& app, const SponsorsMessage& message, Instant now);
Effect handle(App& app, const CamerasMessage& message, Instant now);
Effect handle(App& app, const MappingsMessage& message, Instant now);

/// Copies the shared state into the app, and brings the editors up to date where it has changed under them.
void ui_tick(App& app, Instant now);

/// Fills a tab's editor from the snapshot. What was not saved is lost.
void reload_editor(App& app, Tab tab);

/// Asks once whether to move the program, if it runs from outside the Applications folder.
std::optional<PromptMoveToApplications> install_notice(App& app);

/// Runs the case that takes the message. One that returns nothing has no effect.
template <class Group, class... Cases>
Effect dispatch(const Group& message, Cases... cases) {
    const Overloaded all{cases...};
    return std::visit(
        [&](const auto& one) -> Effect {
            if constexpr (std::is_void_v<decltype(all(one))>) {
                all(one);
                return {};
            } else {
                return all(one);
            }
        },
        message);
}

/// Whether the message names a row that a list of this size does not have (any more).
template <class Group>
bool names_missing_row(const Group& message, std::size_t row_count) {
    return std::visit(
        [&](const auto& one) {
            if constexpr (requires { one.row; })
                return one.row >= row_count;
            else
                return false;
        },
        message);
}

template <class Row>
Row take_row(std::vector<Row>& rows, RowIndex index) {
    auto row = std::move(rows[index]);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    return row;
}

}  // namespace mavlix::ui
