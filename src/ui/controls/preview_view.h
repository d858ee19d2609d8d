#pragma once

#include "ui/pictures/picture.h"

#include <QImage>
#include <QWidget>

#include <string>

namespace mavlix::ui {

/// What the previews are drawn with.
struct Renderer {
    bool open_gl;
    std::string backend;
    std::string adapter;
};

/// OpenGL where a context can be made, else software. Found out once.
const Renderer& renderer();

/// Call before the window first shows. Qt would otherwise close and reopen it for the first preview on OpenGL.
void prepare_for_previews(QWidget& window);

/// A court's picture at the full width and its own proportions, or "No preview yet". It belongs on a panel.
class PreviewView final : public QWidget {
public:
    PreviewView();

    void present(const std::optional<Picture>& picture);

private:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void fit_height();

    std::optional<Picture> picture_;
    QImage image_;
    QWidget* canvas_;
};

}  // namespace mavlix::ui
