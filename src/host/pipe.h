#pragma once

#include "base/task.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace mavlix::host {

/// Our end of a pipe to a child. The pipe closes when it goes.
class Pipe {
public:
    /// Takes over a descriptor that does not block, or a handle opened for overlapped use.
    Pipe(const Executor& executor, std::intptr_t native);
    Pipe(Pipe&&) noexcept;
    Pipe& operator=(Pipe&&) noexcept;
    ~Pipe();

    /// The number of bytes read; 0 once the pipe has ended or failed.
    /// Between two reads the child's writes collect in the pipe and wake nobody.
    Task<std::size_t> read_some(std::span<char> into);

    /// False when the child no longer reads.
    Task<bool> write_all(std::string_view bytes);

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace mavlix::host
