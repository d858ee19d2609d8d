/*
 * Decodes new previews and keeps the latest good picture of each court, at a pace set by what has
 * been painted.
 */
#include "ui/model/preview_images.h"

#include <utility>

namespace mavlix::ui {

void PreviewImages::refresh(const link::PreviewMap& previews, std::uint64_t redraws) {
    if (drawn_count_ == redraws) return;
    bool decoded = false;
    for (const auto& [port, preview] : previews) {
        // Leaves the generation unrecorded, so the court's newest preview is still picked up once
        // this picture is painted.
        if (const auto shown = images_.find(port); shown != images_.end() && !*shown->second.painted) continue;
        // Recorded before decoding, so a preview that cannot be decoded is not tried again, and
        // the older picture stays.
        if (std::exchange(generations_[port], preview.generation) == preview.generation) continue;
        decoded = true;
        if (auto picture = decode_picture(*preview.image)) images_[port] = std::move(*picture);
    }
    if (decoded) drawn_count_ = redraws;
}

std::optional<Picture> PreviewImages::of(link::CourtPort port) const {
    const auto found = images_.find(port);
    return found == images_.end() ? std::nullopt : std::optional{found->second};
}

}  // namespace mavlix::ui
