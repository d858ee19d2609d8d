/*
 * Replaces a port's picture; the old one leaves by the swap and is released after the lock.
 */
#include "link/previews.h"

namespace mavlix::link {

void Previews::put(CourtPort port, std::string image) {
    auto shared = std::make_shared<const std::string>(std::move(image));
    const auto previews = previews_.lock();
    auto& preview = (*previews)[port];
    ++preview.generation;
    preview.image.swap(shared);
}

}  // namespace mavlix::link
