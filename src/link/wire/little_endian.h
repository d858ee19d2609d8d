#pragma once

#include <boost/endian/conversion.hpp>

#include <concepts>
#include <string>
#include <string_view>

namespace mavlix::link {

template <std::unsigned_integral T>
std::string to_little_endian(T value) {
    std::string bytes(sizeof value, '\0');
    boost::endian::endian_store<T, sizeof value, boost::endian::order::little>(
        reinterpret_cast<unsigned char*>(bytes.data()), value);
    return bytes;
}

/// Reads the first bytes, which must be there.
template <std::unsigned_integral T>
T from_little_endian(std::string_view bytes) {
    return boost::endian::endian_load<T, sizeof(T), boost::endian::order::little>(
        reinterpret_cast<const unsigned char*>(bytes.data()));
}

}  // namespace mavlix::link
