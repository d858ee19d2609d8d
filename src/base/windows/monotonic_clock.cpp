#include "base/clock.h"

#include <windows.h>

namespace mavlix {
namespace {

// The interrupt time counts suspend and hibernation, unlike the unbiased one. Its reader came with Windows 10, so it
// is looked up, and older systems fall back on the tick count, which counts them too, in coarser steps.
using InterruptTimeReader = void(WINAPI*)(ULONGLONG*);

InterruptTimeReader find_interrupt_time_reader() {
    const auto module = ::GetModuleHandleW(L"kernelbase.dll");
    if (!module) return nullptr;
    return reinterpret_cast<InterruptTimeReader>(
        reinterpret_cast<void*>(::GetProcAddress(module, "QueryInterruptTime")));
}

}  // namespace

MonotonicClock::time_point MonotonicClock::now() noexcept {
    static const InterruptTimeReader read_interrupt_time = find_interrupt_time_reader();
    if (!read_interrupt_time) return time_point{std::chrono::milliseconds{::GetTickCount64()}};
    ULONGLONG hundreds_of_nanoseconds = 0;
    read_interrupt_time(&hundreds_of_nanoseconds);
    return time_point{duration{static_cast<rep>(hundreds_of_nanoseconds / 10'000)}};
}

}  // namespace mavlix
