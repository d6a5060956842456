#pragma once

#include <cstdint>

// The buffer calls for the stand-ins' own use: no test can make these fail, and they are not counted.
namespace kelv::sim {

uint8_t* allocateBuffer(uint32_t size);
// Ends the process when given anything but null or the start of a live buffer.
void freeBuffer(const void* virt);
uint32_t physicalAddress(const void* virt);
int dmaDescriptor(const void* virt);

}  // namespace kelv::sim
