/*
 * Replaces the C library's gettimeofday, so that its time can be held still.
 */
#include "platform/sim/core/clock.h"

#include <sys/time.h>

#include <atomic>
#include <ctime>

namespace {

std::atomic<int64_t> stoppedAt;

}  // namespace

void kelv::sim::stopClockAt(int64_t milliseconds) { stoppedAt = milliseconds; }

extern "C" int gettimeofday(timeval* time, void*) noexcept {
    // Zero means that the clock runs. A held 1500 is given as 1 second and 500000 microseconds.
    if (const int64_t milliseconds = stoppedAt) {
        *time = {static_cast<time_t>(milliseconds / 1000),
                 static_cast<suseconds_t>(milliseconds % 1000 * 1000)};
        return 0;
    }
    timespec now{};
    const int result = clock_gettime(CLOCK_REALTIME, &now);
    *time = {now.tv_sec, static_cast<suseconds_t>(now.tv_nsec / 1000)};
    return result;
}
