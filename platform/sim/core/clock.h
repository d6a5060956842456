#pragma once

#include <cstdint>

namespace kelv::sim {

// From now on gettimeofday, and so a script's Date.now(), gives this time. 0 lets the clock run again.
void stopClockAt(int64_t milliseconds);

}  // namespace kelv::sim
