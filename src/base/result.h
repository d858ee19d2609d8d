#pragma once

#include <fmt/core.h>

#include <expected>
#include <string>
#include <utility>

namespace mavlix {

/// A value, or the reason why there is none, in words fit for the log.
template <class T = void>
using Result = std::expected<T, std::string>;

/// The failed half of any `Result`.
using Failure = std::unexpected<std::string>;

inline Failure fail(std::string reason) { return Failure{std::move(reason)}; }

template <class First, class... Rest>
Failure fail(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    return Failure{fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...)};
}

}  // namespace mavlix
