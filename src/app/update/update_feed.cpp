#include "app/update/update_feed.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/text.h"
#include "base/version.h"
#include "host/file.h"
#include "host/files.h"
#include "net/http_client.h"

#include <algorithm>

namespace mavlix::app {
namespace {

constexpr int no_content = 204;
constexpr int partial_content = 206;
constexpr int range_not_satisfiable = 416;

// Nothing else starts until the check is done, so it is bounded well below what a club would notice.
constexpr auto check_limit = 10s;

// The courts do not wait for a download beyond a few seconds: it goes on while they record, and what does not come
// within the hour, or stands still for minutes, goes on at the next start.
constexpr auto download_limit = 3600s;
constexpr auto stall_limit = 300s;

// Of the disk, since the package no longer passes through memory.
constexpr std::uint64_t largest_package = 512 << 20;

// The legacy form signs the package itself, which must then be read whole; releases are signed prehashed.
constexpr std::uint64_t largest_legacy_package = 32 << 20;

constexpr std::size_t read_piece = 1 << 20;

/// One file per release: a changed address or signature is another package, which starts from nothing.
std::filesystem::path part_file(const std::filesystem::path& folder, const core::Release& release) {
    const auto id = hex_encode(digest(Hash::Sha256, release.url + '\n' + release.signature)).substr(0, 16);
    return folder / fmt::format("{}-{}.part", release.version, id);
}

/// Only the package under way is kept.
void remove_other_parts(const std::filesystem::path& folder, const std::filesystem::path& kept) {
    for (const auto& entry : host::list_directory(folder)) {
        std::error_code ignored;
        if (entry.path() != kept && entry.path().extension() == ".part") std::filesystem::remove(entry.path(), ignored);
    }
}

Result<> verify_file(const std::filesystem::path& path, const core::MinisignSignature& signature) {
    auto file = host::File::open(path, host::File::Mode::Read);
    if (!file) return fail("cannot read the package: {}", file.error().message());
    if (!signature.prehashed()) {
        if (file->size().value_or(0) > largest_legacy_package)
            return fail("the package is too large for a signature that is not prehashed");
        auto package = host::read_file(path, largest_legacy_package);
        if (!package) return fail("cannot read the package: {}", package.error().message());
        return signature.verify_package(*package);
    }
    Hasher hasher{Hash::Blake2b512};
    std::string piece(read_piece, '\0');
    for (;;) {
        const auto read = file->read_some(piece.data(), piece.size());
        if (!read) return fail("cannot read the package: {}", read.error().message());
        if (*read == 0) break;
        hasher.add(std::string_view{piece}.substr(0, *read));
    }
    return signature.verify_hash(hasher.finish());
}

/// Takes the answer's pieces into the file: after what is there for a 206, else from its start.
class PartWriter {
public:
    PartWriter(std::filesystem::path path, std::uint64_t resumed_from, std::function<void(std::uint8_t)> on_progress)
        : path_{std::move(path)}, resumed_from_{resumed_from}, on_progress_{std::move(on_progress)} {}

    Result<> take(std::string_view piece, net::DownloadProgress progress) {
        if (!file_) {
            if (progress.status != partial_content) resumed_from_ = 0;
            // Appended anywhere else, the rest would spoil the package, and only its signature would tell.
            if (progress.status == partial_content && range_start(progress) != resumed_from_) {
                const auto range = content_range(progress);
                refused_range_ = range ? "Content-Range " + debug_quoted(peer_text(*range)) : "no Content-Range";
                return fail("the server sent a range that does not follow the {} bytes at hand", resumed_from_);
            }
            auto opened = host::File::open(path_, resumed_from_ ? host::File::Mode::Append : host::File::Mode::Create);
            if (!opened) return fail("cannot write the package: {}", opened.error().message());
            file_.emplace(std::move(*opened));
        }
        if (auto written = file_->write(piece); !written)
            return fail("cannot write the package: {}", written.error().message());
        if (const auto total = progress.total.value_or(0); total > 0) {
            const auto whole = resumed_from_ + total;
            on_progress_(static_cast<std::uint8_t>(
                std::min<std::uint64_t>((resumed_from_ + progress.received) * 100 / whole, 100)));
        }
        return {};
    }

    /// Zero when the file was begun again.
    std::uint64_t resumed_from() const { return resumed_from_; }

    /// What came back in place of the range asked for, if it did not follow; that answer was not written.
    const std::optional<std::string>& refused_range() const { return refused_range_; }

private:
    static std::optional<std::string> content_range(const net::DownloadProgress& progress) {
        return progress.headers ? net::find_header(*progress.headers, "Content-Range") : std::nullopt;
    }

    /// Where the range of a 206 begins: "bytes 100-199/200" begins at 100.
    static std::optional<std::uint64_t> range_start(const net::DownloadProgress& progress) {
        const auto range = content_range(progress);
        if (!range || !range->starts_with("bytes ")) return std::nullopt;
        const std::string_view rest = std::string_view{*range}.substr(6);
        return parse_integer<std::uint64_t>(rest.substr(0, rest.find('-')));
    }

    std::filesystem::path path_;
    std::uint64_t resumed_from_;
    std::function<void(std::uint8_t)> on_progress_;
    std::optional<host::File> file_;
    std::optional<std::string> refused_range_;
};

/// One exchange for the package: for what follows the `have` bytes at hand, or for the whole when there are none.
struct PartAnswer {
    net::HttpResult answer;
    std::uint64_t resumed_from = 0;
    std::optional<std::string> refused_range;  ///< what came back in place of the range asked for
};

Task<PartAnswer> fetch_part(const std::string& url, const std::filesystem::path& path, std::uint64_t have,
                            const std::function<void(std::uint8_t)>& on_progress) {
    PartWriter writer{path, have, on_progress};
    net::HttpRequest request{
        .url = url,
        .limits = {.total = download_limit, .stall = stall_limit, .response_bytes = largest_package - have},
        .follow_redirects = true,
        .sink = [&writer](std::string_view piece,
                          net::DownloadProgress progress) { return writer.take(piece, progress); },
    };
    if (have > 0) request.headers.push_back({"Range", fmt::format("bytes={}-", have)});
    auto answer = co_await net::fetch(std::move(request));
    co_return PartAnswer{std::move(answer), writer.resumed_from(), writer.refused_range()};
}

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

Task<core::FeedAnswer> check_for_update(std::string feed_url, net::Fields headers) {
    using core::FeedFailure;
    const auto answer = co_await net::fetch(update_check_request(std::move(feed_url), std::move(headers)));
    if (!answer && answer.error().kind == net::HttpError::Kind::Timeout)
        co_return FeedFailure{fmt::format(
            "Update check failed: no answer within {} s; the update waits for the next start", check_limit.count())};
    if (!answer) co_return FeedFailure{"Update check failed: " + answer.error().message};
    if (answer->status == no_content) co_return core::NoUpdate{};
    if (!answer->ok()) co_return FeedFailure{fmt::format("Update check failed: HTTP {}", answer->status)};

    auto offered = core::newer_release(answer->body, app_version());
    if (auto* failure = std::get_if<FeedFailure>(&offered)) failure->error.insert(0, "Update check failed: ");
    co_return offered;
}

Task<DownloadAnswer> download_update(const core::Release& release, const core::MinisignSignature& signature,
                                     std::filesystem::path folder, std::function<void(std::uint8_t)> on_progress,
                                     const Logger& log) {
    const auto failure = [](std::string error) { return DownloadFailure{"Update download failed: " + error}; };
    const auto path = part_file(folder, release);
    std::uint64_t have = 0;
    const auto prepared = co_await blocking([&]() -> Result<> {
        if (auto made = host::create_directories(folder); !made) return fail(made.error().message());
        remove_other_parts(folder, path);
        std::error_code missing;
        have = std::filesystem::exists(path, missing) ? std::filesystem::file_size(path, missing) : 0;
        if (missing || have >= largest_package) have = 0;
        return {};
    });
    if (!prepared)
        co_return failure(fmt::format("cannot keep the package in {}: {}", folder.string(), prepared.error()));

    auto part = co_await fetch_part(release.url, path, have, on_progress);
    if (part.refused_range) {
        // What is at hand is no use with that server's ranges; the whole, at once, costs less than a day's wait.
        log.warn(
            "[Updater] Asked for {} from byte {}, the server sent a range that does not follow ({}); downloading "
            "it whole",
            release.version, have, *part.refused_range);
        have = 0;
        part = co_await fetch_part(release.url, path, have, on_progress);
    }
    const auto& answer = part.answer;
    const auto tell_resumed = [&] {
        if (part.resumed_from > 0)
            log.info("[Updater] Resumed the download of {} after {} bytes", release.version, part.resumed_from);
    };

    std::error_code unknown;
    auto size = std::filesystem::file_size(path, unknown);
    if (unknown) size = 0;
    if (!answer && answer.error().kind == net::HttpError::Kind::Timeout) {
        tell_resumed();
        co_return PartPackage{.size = size, .stopped = answer.error().message};
    }
    if (!answer) co_return failure(answer.error().message);
    // A 416 says that nothing is left to fetch: an earlier start had all of it, but no time to check it.
    if (!answer->ok() && !(have > 0 && answer->status == range_not_satisfiable))
        co_return failure(fmt::format("HTTP {}", answer->status));

    const auto verified = co_await blocking([&] { return verify_file(path, signature); });
    if (!verified) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        co_return failure(verified.error());
    }
    tell_resumed();
    co_return Package{.file = path, .size = size};
}

}  // namespace mavlix::app
