#include "ui/process/ui_process.h"

#include "base/scheduler.h"
#include "base/text.h"
#include "host/environment.h"
#include "host/exit.h"
#include "host/program.h"
#include "ui/process/link_client.h"
#include "ui/process/run_ui.h"

#include <algorithm>

namespace mavlix::ui {
namespace {

constexpr auto drain_limit = 1s;

std::optional<Duration> close_after_from_environment() {
    const auto ms = parse_integer<std::uint64_t>(host::env("MAVLIX_UI_CLOSE_AFTER_MS").value_or(""));
    if (!ms) return std::nullopt;
    return Duration{std::min<std::uint64_t>(*ms, Duration::max().count())};
}

}  // namespace

void run_ui_process(const host::Endpoint& service) {
    Scheduler scheduler{1};
    auto socket = scheduler.run("connect", connect_to_service(service));
    if (!socket || !*socket) {
        const auto& reason = socket ? socket->error() : socket.error();
        host::exit_saying(1, fmt::format("Mav-Lix Ririzid is not running ({}).", reason));
    }

    // This frame is never left, so the link may refer to it for as long as it runs.
    link::LinkShared shared;
    ShowRelay relay;
    const auto strand = (*socket)->get_executor();
    const auto client = spawn(strand, "link", run_client(std::move(**socket), shared, relay));

    run_ui(shared, {.exit_on_close = true, .close_after = close_after_from_environment()}, relay);

    // The last command, most likely Quit, may still be on its way.
    shared.commands.sender = {};
    std::ignore = scheduler.run("drain", with_timeout(drain_limit, client.join()));
    host::exit_program(0);
}

}  // namespace mavlix::ui
