#include "app/telemetry/pending_samples.h"

#include "base/json_form.h"
#include "host/files.h"

namespace mavlix::core {
BOOST_DESCRIBE_STRUCT(RoleSample, (), (cpu, rss, n))
BOOST_DESCRIBE_STRUCT(Sample, (), (at, cpu, mem_used, disk_free, roles))
}  // namespace mavlix::core

namespace mavlix::app {
namespace {

void remove_file(const std::filesystem::path& path) {
    std::error_code already_gone;
    std::filesystem::remove(path, already_gone);
}

}  // namespace

PendingSamples::PendingSamples(const std::filesystem::path& user_data_dir)
    : path_{user_data_dir / "telemetry-pending.json"} {
    const auto text = host::read_file(path_);
    if (!text) return;
    if (auto stored = parse_form<core::Samples>(*text))
        for (auto& sample : *stored) add(std::move(sample));
    else
        remove_file(path_);
}

void PendingSamples::add(core::Sample sample) {
    const auto samples = samples_.lock();
    samples->push_back(std::move(sample));
    if (samples->size() > capacity) samples->pop_front();
}

void PendingSamples::save() const {
    // Saves follow one another, so the file ends with the newest copy; the sampler need not wait for the disk.
    const std::scoped_lock one_save_at_a_time{saving_};
    const auto samples = samples_.copy();
    if (samples.empty()) return remove_file(path_);
    std::ignore = host::write_file_atomically(path_, json_of(samples));
}

void PendingSamples::forget_uploaded(const core::Samples& uploaded) {
    std::erase_if(*samples_.lock(), [&](const core::Sample& sample) {
        return std::ranges::find(uploaded, sample.at, &core::Sample::at) != uploaded.end();
    });
    save();
}

}  // namespace mavlix::app
