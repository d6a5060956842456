#pragma once

#include <cstdint>

namespace kelv::sim {

// Whether the pin has been requested, made an output and set. Safe on any thread.
bool pinIsHigh(uint32_t pin);

}  // namespace kelv::sim
