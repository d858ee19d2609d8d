#include "app/update/update_feed.h"

#include "base/version.h"
#include "core/update/minisign.h"
#include "net/http_client.h"

#include <algorithm>

namespace mavlix::app {
namespace {

constexpr int no_content = 204;

// The start-up waits for these.
constexpr auto check_limit = 30s;
constexpr auto stall_limit = 300s;
constexpr auto download_limit = 3600s;

// The package stays in memory, so that nothing unverified ever lies on the disk.
constexpr std::uint64_t largest_package = 512 << 20;

}  // namespace

net::Fields update_request_headers(std::string machine_id, const std::optional<std::string>& club_id) {
    net::Fields headers{{"X-Mavlix-Machine-Id", std::move(machine_id)},
                        {"X-Mavlix-Version", std::string{app_version()}}};
    if (club_id) headers.push_back({"X-Mavlix-Club-Id", *club_id});
    return headers;
}

net::HttpRequest update_check_request(std::string feed_url, net::Fields headers) {
    return {.url = std::move(feed_url),
            .headers = std::move(headers),
            .limits = {.total = check_limit},
            .follow_redirects = true};
}

Task<Result<std::optional<core::Release>>> check_for_update(std::string feed_url, net::Fields headers) {
    const auto answer = co_await net::fetch(update_check_request(std::move(feed_url), std::move(headers)));
    if (!answer) co_return fail("Update check failed: {}", answer.error().message);
    if (answer->status == no_content) co_return std::nullopt;
    if (!answer->ok()) co_return fail("Update check failed: HTTP {}", answer->status);

    auto release = core::newer_release(answer->body, app_version());
    if (!release) co_return fail("Update check failed: {}", release.error());
    co_return release;
}

Task<Result<std::string>> download_update(const core::Release& release, std::string_view public_key,
                                          std::function<void(std::uint8_t)> on_progress) {
    std::string package;
    auto last_progress = monotonic_now();
    const auto keep = [&](std::string_view piece, net::DownloadProgress progress) -> Result<> {
        package += piece;
        last_progress = monotonic_now();
        if (const auto total = progress.total.value_or(0); total > 0)
            on_progress(static_cast<std::uint8_t>(std::min<std::uint64_t>(progress.received * 100 / total, 100)));
        return {};
    };
    const auto answer = co_await net::fetch({
        .url = release.url,
        .limits = {.total = download_limit, .stall = stall_limit, .response_bytes = largest_package},
        .follow_redirects = true,
        .sink = keep,
    });
    if (!answer && monotonic_now() - last_progress >= stall_limit)
        co_return fail("Update download stalled: no progress for {} s", stall_limit.count());
    if (!answer) co_return fail("Update download failed: {}", answer.error().message);
    if (!answer->ok()) co_return fail("Update download failed: HTTP {}", answer->status);

    const auto verified =
        co_await blocking([&] { return core::verify_minisign(package, release.signature, public_key); });
    if (!verified) co_return fail("Update download failed: {}", verified.error());
    co_return package;
}

}  // namespace mavlix::app
