#include "host/stop_signals.h"

#include <csignal>

const int mavlix::host::detail::break_signal = SIGTERM;
