#include "core/stream/segment_arrivals.h"

#include <algorithm>
#include <utility>

namespace mavlix::core {
namespace {

/// A listing that comes too rarely to forget the removed files keeps no more than this, the oldest giving way: twenty
/// times the recorder's list.
constexpr std::size_t most_files = 1000;

/// The recorder numbers its files, and the numbers grow in width past their padding.
auto write_order(std::string_view name) { return std::pair{name.size(), name}; }

auto write_order_of(const auto& file) { return write_order(file.name); }

}  // namespace

template <class Files>
auto SegmentArrivals::find(Files& files, std::string_view name) {
    const auto known = std::ranges::lower_bound(files, write_order(name), {}, write_order_of<Arrival>);
    return known != files.end() && known->name == name ? known : files.end();
}

void SegmentArrivals::saw(std::string name, Instant at) {
    if (const auto known = find(files_, name); known != files_.end()) {
        // The same name again is a file written anew.
        *known = {std::move(name), at};
        return;
    }
    const auto place = std::ranges::upper_bound(files_, write_order(name), {}, write_order_of<Arrival>);
    files_.insert(place, {std::move(name), at});
    if (files_.size() > most_files) files_.erase(files_.begin());
}

void SegmentArrivals::note(std::span<const ScannedSegment> files, Moment taken) {
    std::vector<const ScannedSegment*> listed;
    for (const auto& file : files)
        if (file.written && *file.written != WallTime{}) listed.push_back(&file);
    std::ranges::sort(listed, {}, [](const ScannedSegment* file) { return write_order(file->name); });

    std::vector<Arrival> next;
    next.reserve(listed.size());
    for (const auto* file : listed) {
        if (const auto known = find(files_, file->name);
            known != files_.end() && known->written.value_or(*file->written) == *file->written) {
            next.push_back({known->name, known->came, known->opening, file->written});
            continue;
        }
        // Unseen, or written anew: it came when it was last written, as far as the wall clock tells.
        const auto age = std::max(Duration{taken.wall - *file->written}, Duration{0});
        next.push_back({file->name, taken.at - age, std::nullopt, file->written});
    }
    files_ = std::move(next);
}

std::optional<Instant> SegmentArrivals::arrival(std::string_view name) const {
    const auto known = find(files_, name);
    return known != files_.end() ? std::optional{known->came} : std::nullopt;
}

void SegmentArrivals::read(std::string_view name, OpeningPictures opening) {
    if (const auto known = find(files_, name); known != files_.end()) known->opening = std::move(opening);
}

std::optional<OpeningPictures> SegmentArrivals::opening(std::string_view name) const {
    const auto known = find(files_, name);
    return known != files_.end() ? known->opening : std::nullopt;
}

std::optional<Instant> SegmentArrivals::newest() const {
    if (files_.empty()) return std::nullopt;
    return std::ranges::max(files_, {}, &Arrival::came).came;
}

}  // namespace mavlix::core
