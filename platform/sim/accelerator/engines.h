#pragma once

#include <cstdint>

#include "platform/sim/memory/memory.h"

// The accelerator's two engines, through libyuv. Each gives false for work that it refuses.
namespace kelv::sim {

// An NV12 rectangle, which keeps its buffers alive.
struct Surface {
    struct Plane {
        DmaBuffer buffer;
        uint32_t offset = 0;
        int pitch = 0;

        uint8_t* data() const { return buffer->data() + offset; }
    };

    Plane y, uv;
    int width = 0, height = 0;
};

struct Rectangle {
    uint32_t x, y, width, height;
};

// Bit 0 of `transform` flips left to right, bit 1 top to bottom, and bit 2 then turns a quarter clockwise.
bool rotate(const Surface& from, const Surface& to, uint32_t transform);

bool scale(const Surface& from, Rectangle fromPart, const Surface& to, Rectangle toPart);

}  // namespace kelv::sim
