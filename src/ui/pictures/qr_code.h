#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mavlix::ui {

/// A QR code without its quiet zone.
struct QrCode {
    int side = 0;
    std::vector<bool> dark;  ///< Row after row.

    bool operator==(const QrCode&) const = default;
};

/// With the highest error correction, since it is read off a glossy screen. None for an empty or overlong text.
std::optional<QrCode> encode_qr_code(const std::string& text);

}  // namespace mavlix::ui
