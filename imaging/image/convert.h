#pragma once

#include "imaging/image/image.h"

// The colour conversions as the codecs use them.
namespace kelv::imaging {

enum class Order { rgb, bgr };

// Unpadded rows of three bytes a pixel.
struct Packed {
    Bytes pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Null, with no message, for an unknown type of image.
drv_image* toImage(const Packed& picture, Order order, uint32_t type);

Bytes toPacked(const char* caller, const drv_image& image, uint32_t type, Order order);

}  // namespace kelv::imaging
