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

// An image made of packed pixels has even sides: an odd one grows by a black column or row.
inline uint64_t paddedSide(uint32_t side) { return uint64_t{side} + side % 2; }

inline bool makesAnImage(uint32_t width, uint32_t height) {
    return isUsableSize(paddedSide(width), paddedSide(height));
}

// Null, with no message, for an unknown type of image.
drv_image* toImage(const Packed& picture, Order order, uint32_t type);

Bytes toPacked(const char* caller, const drv_image& image, uint32_t type, Order order);

}  // namespace kelv::imaging
