#pragma once

#include <pthread.h>

#include <cstddef>

namespace mavlix::test {

/// From now on no thread can be had: no system gives a stack of a petabyte. For a death test's child only.
inline void refuse_every_thread() {
    pthread_attr_t huge_stack;
    pthread_attr_init(&huge_stack);
    pthread_attr_setstacksize(&huge_stack, std::size_t{1} << 50);
    pthread_setattr_default_np(&huge_stack);
    pthread_attr_destroy(&huge_stack);
}

}  // namespace mavlix::test
