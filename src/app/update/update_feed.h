#pragma once

#include "base/task.h"
#include "core/update/release.h"
#include "net/http_message.h"

#include <functional>
#include <optional>
#include <string>

// The updater's two requests. Each failure is the whole sentence for the log.
namespace mavlix::app {

net::Fields update_request_headers(std::string machine_id, const std::optional<std::string>& club_id);

/// What `check_for_update` asks.
net::HttpRequest update_check_request(std::string feed_url, net::Fields headers);

Task<Result<std::optional<core::Release>>> check_for_update(std::string feed_url, net::Fields headers);

/// The package, only once its signature holds. `on_progress` gets percentages, on any thread.
Task<Result<std::string>> download_update(const core::Release& release, std::string_view public_key,
                                          std::function<void(std::uint8_t)> on_progress);

}  // namespace mavlix::app
