#pragma once

#include "link/shared.h"
#include "ui/model/app.h"

#include <gmock/gmock.h>

#include <vector>

namespace mavlix::test {

/// A window's model, with the test in the place of both the operator and the service.
class AppFixture : public testing::Test {
protected:
    using Commands = std::vector<link::Command>;

    ui::Effect update(const ui::Message& message) { return app.update(message, now); }

    /// Lets `station` arrive over the link, and a tick see it.
    ui::Effect publish() {
        shared.ui_state.apply_snapshot(station);
        return update(ui::Tick{});
    }

    /// The commands since the last call.
    Commands sent() {
        Commands commands;
        while (auto command = shared.commands.receiver.try_next()) commands.push_back(std::move(*command));
        return commands;
    }

    Instant now = monotonic_now();  // some toasts are timed by the clock itself
    link::Snapshot station{.signed_in = true, .club_entry = {.id = "club", .name = "Riverside"}};
    link::LinkShared shared;
    ui::App app{shared, {}, now};
};

}  // namespace mavlix::test
