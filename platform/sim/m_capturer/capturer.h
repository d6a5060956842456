#pragma once

#include <cstdint>

namespace kelv::sim {

// What the barcode camera says it is from now on.
void setSensorType(uint32_t type);

}  // namespace kelv::sim
