#pragma once

#include <kelv/export.h>

#include <cstddef>
#include <cstdint>

// A 4:2:0 image with interleaved chroma pairs and unpadded rows.
struct yuv_image {
    uint32_t format;  // 2 or 3, for the two orders within a pair
    int32_t width;
    int32_t height;
    uint8_t* luma;
    uint8_t* chroma;
    uint8_t* thirdPlane;
    uint32_t size[3];
};

static_assert(sizeof(void*) != 4 || (offsetof(yuv_image, luma) == 12 && sizeof(yuv_image) == 36));

// Mirrors the image left to right, in place. 0, or -1 for an image that it cannot take.
extern "C" KELV_EXPORT int yuv_flip(yuv_image* image);
