/*
 * Redates listed segment files from the stream's arrival record, measured back from the press.
 */
#include "core/clip/arrival_clock.h"

namespace mavlix::core {

void date_by_arrival(std::span<SegmentFile> files, SegmentArrivals& arrivals, Moment press, Moment listed) {
    std::vector<ScannedSegment> listing;
    listing.reserve(files.size());
    for (const auto& file : files) listing.push_back({file.name, file.modified});
    // The cut lists only what the playlist names.
    arrivals.note(listing, listed, SegmentArrivals::Listing::Part);
    // A file that came 4 s before a press at 12:00:00 is dated 11:59:56; one without an arrival
    // keeps its date.
    for (auto& file : files)
        if (const auto came = arrivals.arrival(file.name)) file.modified = press.wall + (*came - press.at);
}

}  // namespace mavlix::core
