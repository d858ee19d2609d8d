# Reading the libraries' headers is most of the work on a small file, so they are read once.
# The debug build does without, and so notices a missing #include.

set(common_headers
    <algorithm> <chrono> <deque> <expected> <filesystem> <functional> <map> <mutex> <ranges> <set> <thread> <variant>
    <boost/asio/any_io_executor.hpp> <boost/asio/as_tuple.hpp> <boost/asio/awaitable.hpp> <boost/asio/ip/tcp.hpp>
    <boost/asio/steady_timer.hpp> <boost/asio/use_awaitable.hpp> <fmt/format.h> <nlohmann/json.hpp>)

target_precompile_headers(mavlix_base PRIVATE ${common_headers})
target_precompile_headers(mavlix_ui PRIVATE ${common_headers} <QtWidgets>)
target_precompile_headers(unit_tests PRIVATE ${common_headers} <gmock/gmock.h>)

get_property(other_layers GLOBAL PROPERTY MAVLIX_LAYERS)
list(REMOVE_ITEM other_layers mavlix_base mavlix_ui)
foreach(layer IN LISTS other_layers)
    target_precompile_headers(${layer} REUSE_FROM mavlix_base)
endforeach()

# This one compiles Asio itself, which must not have been read before.
set_source_files_properties(src/base/asio_library.cpp TARGET_DIRECTORY mavlix_base PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
