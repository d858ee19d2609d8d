#include "app/telemetry/log_upload.h"

#include "app/telemetry/log_cursor.h"
#include "base/panic.h"
#include "base/units.h"
#include "base/version.h"
#include "host/files.h"
#include "host/installer.h"
#include "host/main_log.h"
#include "host/paths.h"
#include "host/program.h"

namespace mavlix::app {
namespace {

constexpr auto request_limit = 600s;

Json app_build_info(const Launch& launch) {
    const bool installed = !host::paths::is_dev_build_path(host::executable_path().value_or(""));
    return {{"name", "mav-lix-ririzid"},
            {"version", app_version()},
            {"build", source_revision().empty() ? Json() : Json(source_revision())},
            {"channel", launch.command_line.dev() ? "sandbox" : "production"},
            {"packaging", installed ? Json(host::release_kind().packaging) : Json()}};
}

/// In MiB by folder; none when they cannot be measured, so that the log and the samples still go out.
Json folder_sizes(const Launch& launch) {
    try {
        return {{"hls", in_mib(host::dir_size(launch.hls_dir()))},
                {"clips", in_mib(host::dir_size(launch.clip_dir()))},
                {"logs", in_mib(host::dir_size(launch.log_dir))}};
    } catch (...) {
        report_panic(std::current_exception(), "folder sizes", std::source_location::current());
        return Json::object();
    }
}

Json telemetry_block(const core::Samples& samples, const Launch& launch) {
    auto block = core::telemetry_json(samples);
    block["dirsMiB"] = folder_sizes(launch);
    return block;
}

Task<Json> build_body(const LogChunk& chunk, const core::Samples& samples, const LogUploadContext& context) {
    Json meta{{"club", context.settings.club_details()},
              {"logUpload",
               {{"startOffset", chunk.start_offset},
                {"endOffset", chunk.end_offset()},
                {"fileWasReset", chunk.file_was_reset},
                {"fileName", host::log_file_name}}},
              {"app", app_build_info(context.launch)}};
    if (const auto machine = context.machine.get()) meta["machine"] = machine_json(*machine);
    if (!samples.empty())
        meta["telemetry"] = co_await blocking([&] { return telemetry_block(samples, context.launch); });
    co_return Json{{"level", "scheduled"}, {"message", chunk.text}, {"meta", std::move(meta)}};
}

/// The number of bytes delivered. After a failure the same bytes and samples go out the next time.
Task<Result<std::size_t>> upload_chunk(const backend::ApiClient& api, LogCursor& cursor,
                                       const LogUploadContext& context) {
    const auto chunk = co_await blocking([&] { return cursor.next_chunk(); });
    if (!chunk) co_return fail(chunk.error());
    if (chunk->text.empty()) co_return 0;

    const auto samples = context.telemetry.copy();
    const auto body = co_await build_body(*chunk, samples, context);
    if (const auto sent = co_await api.send_json("POST", "/logging/", "Upload logs", body, request_limit); !sent)
        co_return fail(sent.error());

    co_await blocking([&] {
        context.telemetry.forget_uploaded(samples);
        cursor.mark_delivered(*chunk);
    });
    co_return chunk->text.size();
}

Task<> upload_new_lines(const backend::ApiClient& api, LogCursor& cursor, const LogUploadContext& context) {
    const auto& log = context.launch.log;
    do {
        const auto uploaded = co_await upload_chunk(api, cursor, context);
        if (!uploaded) co_return log.error("Log worker failed to upload logs: {}", uploaded.error());
        if (*uploaded == 0) co_return;
        log.info("Log worker successfully uploaded {} bytes from main.log.", *uploaded);
    } while (cursor.has_backlog());
}

}  // namespace

Task<> log_worker_task(backend::ApiClient api, LogUploadContext context) {
    const auto& launch = context.launch;
    auto cursor = co_await blocking([&] {
        return LogCursor{launch.user_data_dir / "log-upload-state.json", launch.log_dir / host::log_file_name};
    });

    for (auto delay = cursor.first_delay(wall_now());; delay = LogCursor::upload_period) {
        co_await blocking([&] { cursor.set_next_due(wall_now() + delay); });
        co_await sleep_for(delay);
        co_await upload_new_lines(api, cursor, context);
    }
}

}  // namespace mavlix::app
