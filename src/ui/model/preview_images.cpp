#include "ui/model/preview_images.h"

#include <utility>

namespace mavlix::ui {

void PreviewImages::refresh(const link::PreviewMap& previews, std::uint64_t redraw_count) {
    if (drawn_count_ == redraw_count) return;
    for (const auto& [port, preview] : previews) {
        if (std::exchange(generations_[port], preview.generation) == preview.generation) continue;
        if (auto picture = decode_picture(*preview.image)) images_[port] = std::move(*picture);
        drawn_count_ = redraw_count;
    }
}

std::optional<Picture> PreviewImages::of(link::CourtPort port) const {
    const auto found = images_.find(port);
    return found == images_.end() ? std::nullopt : std::optional{found->second};
}

}  // namespace mavlix::ui
