#pragma once

#include <optional>
#include <string>
#include <string_view>

// Bytes travel in `std::string`, as they do through files and sockets.
namespace mavlix {

/// Two lower-case digits per byte.
std::string hex_encode(std::string_view bytes);

std::string base64_encode(std::string_view bytes);

/// Reads the standard alphabet with its padding, and nothing else: no blanks, no line ends.
std::optional<std::string> base64_decode(std::string_view text);

/// Escapes every byte but ASCII letters, digits and the characters of `also_keep`.
std::string percent_encode(std::string_view text, std::string_view also_keep = "-._~");

/// A '%' without two hexadecimal digits after it stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace mavlix
