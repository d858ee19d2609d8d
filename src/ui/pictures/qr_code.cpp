/*
 * Encodes a text as a QR code through libqrencode and unpacks the result into one bool per module.
 */
#include "ui/pictures/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <span>

namespace mavlix::ui {

std::optional<QrCode> encode_qr_code(const std::string& text) {
    constexpr int smallest_version = 0;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded{
        QRcode_encodeString8bit(text.c_str(), smallest_version, QR_ECLEVEL_H), &QRcode_free};
    if (!encoded) return std::nullopt;

    QrCode code{.side = encoded->width};
    // Only the lowest bit of each byte tells dark from light; the others describe the module's
    // role.
    for (const auto module : std::span{encoded->data, static_cast<std::size_t>(code.side * code.side)})
        code.dark.push_back((module & 1) != 0);
    return code;
}

}  // namespace mavlix::ui
