#pragma once

#include "link/previews.h"
#include "ui/pictures/picture.h"

#include <map>
#include <optional>

namespace mavlix::ui {

/// The latest preview of each court that could be decoded.
class PreviewImages {
public:
    /// Decodes what is new, unless the window has not been redrawn since the last time: then nobody is looking.
    void refresh(const link::PreviewMap& previews, std::uint64_t redraw_count);

    std::optional<Picture> of(link::CourtPort port) const;

private:
    std::map<link::CourtPort, Picture> images_;
    std::map<link::CourtPort, std::uint64_t> generations_;
    std::optional<std::uint64_t> drawn_count_;
};

}  // namespace mavlix::ui
