#pragma once

#include "ui/pictures/picture.h"
#include "ui/pictures/qr_code.h"

#include <QColor>
#include <QWidget>

// Widgets that show something other than text, and take no input.
namespace mavlix::ui {

/// A picture file fitted into a box, or "No logo".
class LogoView final : public QWidget {
public:
    explicit LogoView(QSize size) { setFixedSize(size); }

    void present(const std::optional<std::string>& path);

private:
    void paintEvent(QPaintEvent* event) override;

    std::optional<Picture> thumbnail_;
};

/// The program's icon.
class IconView final : public QWidget {
public:
    explicit IconView(int side) { setFixedSize(side, side); }

private:
    void paintEvent(QPaintEvent* event) override;
};

class ProgressBar final : public QWidget {
public:
    ProgressBar() { setFixedHeight(30); }

    void present(int percent);

private:
    void paintEvent(QPaintEvent* event) override;

    int percent_ = 0;
};

/// A QR code with its quiet zone. Where room is short its modules shrink, but always to whole pixels.
class QrView final : public QWidget {
public:
    void present(const QrCode& code);

    QSize sizeHint() const override;

private:
    void paintEvent(QPaintEvent* event) override;

    QrCode code_;
};

}  // namespace mavlix::ui
