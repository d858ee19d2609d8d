#include "core/stream/segment_arrivals.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace mavlix::core {
namespace {

// A file written just before the listing before may have been listed after it.
constexpr Duration listing_slack = 2s;
// A listing reads the clock after the files, but a file's time may be rounded to the system's tick.
constexpr Duration clock_grain = 250ms;

/// The recorder numbers its files, and the numbers grow in width past their padding.
auto write_order(std::string_view name) { return std::pair{name.size(), name}; }

}  // namespace

Duration SegmentArrivals::median_gap(std::span<const Arrival> files) {
    std::vector<Duration> gaps;
    for (std::size_t index = 1; index < files.size(); ++index)
        gaps.push_back(files[index].written - files[index - 1].written);
    if (gaps.empty()) return Duration{0};
    std::ranges::nth_element(gaps, gaps.begin() + std::ssize(gaps) / 2);
    return gaps[gaps.size() / 2];
}

void SegmentArrivals::note(std::span<const ScannedSegment> files, Moment taken, Listing listing) {
    const auto previous = std::exchange(last_listing_, taken);
    std::vector<const ScannedSegment*> listed;
    for (const auto& file : files)
        if (file.written && *file.written != WallTime{}) listed.push_back(&file);
    const auto by_write_order = [](const ScannedSegment* file) { return write_order(file->name); };
    std::ranges::sort(listed, {}, by_write_order);

    // Known files keep their arrival; the others are dated below.
    std::vector<std::pair<Arrival, bool>> merged;
    for (const auto* file : listed) {
        const auto known = find(file->name);
        const bool fresh = known == files_.end() || known->written != *file->written;
        merged.emplace_back(fresh ? Arrival{file->name, *file->written, taken.at} : *known, fresh);
    }
    if (listing == Listing::Part) {
        for (const auto& arrival : files_)
            if (!std::ranges::binary_search(listed, write_order(arrival.name), {}, by_write_order))
                merged.emplace_back(arrival, false);
        std::ranges::sort(merged, {}, [](const auto& entry) { return write_order(entry.first.name); });
    }
    std::vector<Arrival> next;
    std::vector<std::size_t> fresh;
    for (auto& [arrival, is_fresh] : merged) {
        if (is_fresh) fresh.push_back(next.size());
        next.push_back(std::move(arrival));
    }

    // How far the wall clock was set since the listing before, and how long ago by the monotonic clock that was.
    const Duration set_by = previous ? (taken.wall - previous->wall) - (taken.at - previous->at) : Duration{0};
    const Duration since = previous ? taken.at - previous->at : Duration{0};
    const auto age_now = [&](std::size_t index) { return Duration{taken.wall - next[index].written}; };
    if (std::chrono::abs(set_by) <= listing_slack) {
        for (const auto index : fresh) next[index].came = taken.at - std::max(age_now(index), Duration{0});
        files_ = std::move(next);
        return;
    }

    // Each way of splitting the new files into those written before the step and those after gives their ages. A
    // reading outside the time since the listing before cannot be, and nor can a file that came before the one
    // written ahead of it: the split that breaks these least is taken. Of equals, the one whose files came most evenly
    // wins, since the step shows as a gap by the files' times; and of those, the younger.
    const auto reading = [&](std::size_t nth, std::size_t split) {
        return age_now(fresh[nth]) - (nth < split ? set_by : Duration{0});
    };
    const auto fits = [&](Duration age) { return age >= -clock_grain && age <= since + listing_slack; };
    const auto date = [&](std::size_t split) {
        for (std::size_t nth = 0; nth < fresh.size(); ++nth) {
            const auto age = reading(nth, split);
            // A file whose time fits neither way keeps another clock, and counts as just written: at worst a stall
            // is then told a listing later.
            next[fresh[nth]].came = taken.at - (fits(age) ? std::max(age, Duration{0}) : Duration{0});
        }
    };
    const auto usual_gap = median_gap(next);
    const auto cost = [&](std::size_t split) {
        date(split);
        Duration misfit{0}, unevenness{0}, younger{0};
        for (std::size_t nth = 0; nth < fresh.size(); ++nth) {
            const auto age = reading(nth, split);
            misfit += std::max(-clock_grain - age, Duration{0}) + std::max(age - since - listing_slack, Duration{0});
            younger += taken.at - next[fresh[nth]].came;
        }
        for (std::size_t index = 1; index < next.size(); ++index) {
            const Duration gap = next[index].came - next[index - 1].came;
            misfit += std::max(-gap, Duration{0});
            unevenness += std::chrono::abs(gap - usual_gap);
        }
        return std::tuple{misfit, unevenness, younger};
    };
    std::size_t best = 0;
    auto best_cost = cost(0);
    for (std::size_t split = 1; split <= fresh.size(); ++split)
        if (const auto tried = cost(split); tried < best_cost) std::tie(best, best_cost) = std::pair{split, tried};
    date(best);
    files_ = std::move(next);
}

std::vector<SegmentArrivals::Arrival>::const_iterator SegmentArrivals::find(std::string_view name) const {
    const auto known = std::ranges::lower_bound(files_, write_order(name), {},
                                                [](const Arrival& arrival) { return write_order(arrival.name); });
    return known != files_.end() && known->name == name ? known : files_.end();
}

std::optional<Instant> SegmentArrivals::arrival(std::string_view name) const {
    const auto known = find(name);
    return known != files_.end() ? std::optional{known->came} : std::nullopt;
}

std::optional<Instant> SegmentArrivals::newest() const {
    if (files_.empty()) return std::nullopt;
    return std::ranges::max(files_, {}, &Arrival::came).came;
}

}  // namespace mavlix::core
