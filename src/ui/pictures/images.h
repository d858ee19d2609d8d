#pragma once

#include "ui/pictures/picture.h"

#include <QImage>

namespace mavlix::ui {

/// The picture as Qt draws it. No pixel is copied.
QImage to_image(const Picture& picture);

/// The program's icon, which is compiled in so that the executable needs no file beside it.
QImage program_icon();

}  // namespace mavlix::ui
