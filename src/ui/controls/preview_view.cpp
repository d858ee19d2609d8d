/*
 * Shows a court's picture on a child canvas, drawn with OpenGL or in software as one probe of the
 * machine decides. PreviewView::present stores the picture and its image, fits the height and asks
 * the canvas to repaint; the canvas reads both through references into the view, so it is never
 * handed a new image. Painting sets the picture's painted flag, which PreviewImages::refresh waits
 * for before it decodes the court's next preview.
 */
#include "ui/controls/preview_view.h"

#include "ui/controls/label.h"
#include "ui/pictures/images.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>

namespace mavlix::ui {
namespace {

constexpr int placeholder_height = 180;

// Needs the Qt application object to exist. The adapter's name is copied into the result while the
// context still lives.
Renderer probe_renderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // Windows without a graphics driver offers a context of version 1.1, in which Qt cannot draw.
    if (!context.create() || context.format().majorVersion() < 2 || !context.makeCurrent(&surface))
        return {false, "Raster", "Qt software rasterizer"};
    const auto* adapter = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    return {true, "OpenGL", adapter ? adapter : "unknown"};
}

/// The panel's colour with a round hole. Its quarters round a picture's corners more smoothly than a clip would.
QImage make_corners() {
    // With a radius of 8 the image would be 32 wide and each quarter 16, drawn into 8 by 8: two
    // image pixels for each unit.
    constexpr int side = 4 * theme::radius;
    QImage corners{side, side, QImage::Format_ARGB32_Premultiplied};
    corners.fill(theme::panel);
    QPainter painter{&corners};
    // Only the opacity of what is painted counts in this mode: it cuts the hole, and the colour is
    // ignored.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    theme::Box{.fill = theme::paper, .corner = side / 2}.paint(painter, corners.rect());
    return corners;
}

void draw_preview(QWidget& canvas, const QImage& image, const std::optional<Picture>& picture) {
    static const auto corners = make_corners();
    const int quarter = corners.width() / 2;
    // Where the far corners start: at 292 on a canvas 300 wide, were the radius 8.
    const QSize span = canvas.size() - QSize{theme::radius, theme::radius};

    QPainter painter{&canvas};
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(canvas.rect(), image);
    for (const int right : {0, 1})
        for (const int low : {0, 1})
            painter.drawImage(QRect{right * span.width(), low * span.height(), theme::radius, theme::radius}, corners,
                              QRect{right * quarter, low * quarter, quarter, quarter});
    if (picture) *picture->painted = true;
}

class OpenGlCanvas final : public QOpenGLWidget {
public:
    OpenGlCanvas(const QImage& image, const std::optional<Picture>& picture) : image_{image}, picture_{picture} {}

private:
    void paintGL() override { draw_preview(*this, image_, picture_); }

    const QImage& image_;
    const std::optional<Picture>& picture_;
};

class RasterCanvas final : public QWidget {
public:
    RasterCanvas(const QImage& image, const std::optional<Picture>& picture) : image_{image}, picture_{picture} {}

private:
    void paintEvent(QPaintEvent*) override { draw_preview(*this, image_, picture_); }

    const QImage& image_;
    const std::optional<Picture>& picture_;
};

QWidget* make_canvas(const QImage& image, const std::optional<Picture>& picture) {
    if (renderer().open_gl) return new OpenGlCanvas{image, picture};
    return new RasterCanvas{image, picture};
}

}  // namespace

const Renderer& renderer() {
    static const auto found = probe_renderer();
    return found;
}

void prepare_for_previews(QWidget& window) {
    if (renderer().open_gl) (new QOpenGLWidget{&window})->hide();
}

PreviewView::PreviewView() : canvas_{make_canvas(image_, picture_)} {
    canvas_->setParent(this);
    // Hidden until there is a picture, so that the placeholder from paintEvent can be seen.
    canvas_->hide();
    setFont(theme::body.font());
    fit_height();
}

void PreviewView::present(const std::optional<Picture>& picture) {
    if (picture == picture_) return;
    picture_ = picture;
    image_ = picture ? to_image(*picture) : QImage{};
    // Reads picture_, so it must come after the assignment.
    fit_height();
    canvas_->setVisible(picture.has_value());
    canvas_->update();
}

void PreviewView::paintEvent(QPaintEvent*) {
    if (picture_) return;
    QPainter painter{this};
    theme::well_box().paint(painter, rect());
    draw_line(painter, rect(), "No preview yet", theme::muted, Qt::AlignHCenter);
}

void PreviewView::resizeEvent(QResizeEvent*) {
    // A new height may bring another resize event, but it follows from the width alone, so the
    // second one changes nothing.
    fit_height();
    canvas_->setGeometry(rect());
}

void PreviewView::fit_height() {
    // A picture of 1280 by 720 in a view 400 wide gets a height of 225.
    setFixedHeight(picture_ ? qRound(static_cast<double>(width()) * picture_->height / picture_->width)
                            : placeholder_height);
}

}  // namespace mavlix::ui
