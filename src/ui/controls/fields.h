#pragma once

#include "link/snapshot.h"
#include "ui/theme/theme.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string>
#include <string_view>

// Presenting a field with what it already shows leaves it untouched: caret, selection and open menu stay.
namespace mavlix::ui {

using TextCallback = std::function<void(std::string)>;

/// One line of text.
class TextInput final : public QLineEdit {
public:
    TextInput(std::string_view id, std::string_view placeholder, TextCallback edited,
              theme::Padding padding = theme::field_padding);

    void present(std::string_view value);
    void set_masked(bool masked);
    void on_enter(std::function<void()> entered);

private:
    void paintEvent(QPaintEvent* event) override;
};

/// A drop-down list of ids, each shown by its name.
class PickList final : public QComboBox {
public:
    PickList(std::string_view id, std::string_view placeholder, TextCallback picked);

    /// When no option has the id `selected`, the list shows `stand_in`, or else its placeholder.
    void present(const link::TextPairs& options, std::string_view selected, std::string_view stand_in = {});

private:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    link::TextPairs options_;
    QString placeholder_;
    QString stand_in_;
};

}  // namespace mavlix::ui
