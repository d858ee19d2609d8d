#include "ui/pictures/picture.h"

#include "base/guarded.h"
#include "host/file_time.h"
#include "host/files.h"
#include "ui/pictures/images.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <map>

namespace mavlix::ui {
namespace {

// A few kilobytes of PNG can announce gigabytes of pixels.
constexpr int allocation_limit_mib = 512;
constexpr std::size_t file_size_limit = std::size_t{allocation_limit_mib} << 20;
constexpr double thumbnail_side = 192;

constexpr unsigned char icon_png[]{
#include "icon_png.inc"
};

/// What came of a file when it had this modification time; while that is being made, what came of an earlier one.
struct Thumbnail {
    WallTime modified;
    std::optional<Picture> picture;
};

/// At `fit` when one is given, which saves a JPEG most of its decoding; other formats are decoded whole first.
QImage decode(std::string_view bytes, std::optional<double> fit = std::nullopt) {
    auto data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer{&data};
    QImageReader reader{&buffer};
    if (const auto size = reader.size(); fit && size.isValid() && !size.isEmpty()) {
        const double factor = *fit / std::max(size.width(), size.height());
        const auto fitted = [&](int side) { return std::max(1, static_cast<int>(std::lround(side * factor))); };
        reader.setScaledSize({fitted(size.width()), fitted(size.height())});
    }
    return reader.read();
}

std::optional<Picture> to_picture(QImage image) {
    const auto rgba = std::make_shared<const QImage>(std::move(image).convertToFormat(QImage::Format_RGBA8888));
    if (rgba->isNull()) return std::nullopt;
    return Picture{rgba->width(), rgba->height(), {rgba, rgba->constBits()}};
}

std::optional<Picture> make_thumbnail(const std::string& path) {
    const auto image = decode(host::read_file(path, file_size_limit).value_or(""), thumbnail_side);
    if (image.isNull()) return std::nullopt;
    return to_picture(image);
}

Guarded<std::map<std::string, Thumbnail>>& thumbnails() {
    static Guarded<std::map<std::string, Thumbnail>> made;
    return made;
}

/// A picture of a few hundred megapixels takes seconds, which the window must not stand still for.
QThreadPool& thumbnail_makers() {
    static QThreadPool pool;
    return pool;
}

}  // namespace

void limit_picture_sizes() { QImageReader::setAllocationLimit(allocation_limit_mib); }

std::optional<Picture> decode_picture(std::string_view bytes) { return to_picture(decode(bytes)); }

std::optional<Picture> load_thumbnail(const std::string& path) {
    const auto modified = host::last_written(path);
    if (!modified) return std::nullopt;

    const auto cache = thumbnails().lock();
    const auto [entry, is_new] = cache->try_emplace(path);
    if (is_new || entry->second.modified != *modified) {
        entry->second = {*modified, entry->second.picture};
        thumbnail_makers().start([path, modified = *modified] {
            auto picture = make_thumbnail(path);
            const auto made = thumbnails().lock();
            // A file that has changed meanwhile has its own maker.
            if (auto& made_for = (*made)[path]; made_for.modified == modified)
                made_for = {modified, std::move(picture)};
        });
    }
    return entry->second.picture;
}

void finish_thumbnails() { thumbnail_makers().waitForDone(); }

QImage to_image(const Picture& picture) {
    const auto release = [](void* kept) { delete static_cast<Picture*>(kept); };
    return {picture.pixels.get(),    picture.width, picture.height,
            QImage::Format_RGBA8888, release,       new Picture{picture}};
}

QImage program_icon() { return QImage::fromData(icon_png, sizeof icon_png); }

}  // namespace mavlix::ui
