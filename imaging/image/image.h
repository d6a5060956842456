#pragma once

#include <kelv/drv_image.h>
#include <kelv/owners.h>

#include <cstddef>

#include "imaging/failure.h"

// The image record, and the views of its planes that every operation works through.
namespace kelv::imaging {

// Up to here, every size and offset within an image or its RGB form fits an int, which is what libyuv takes.
inline constexpr uint32_t kMaxPixels = 1 << 28;

// The one rule for the size of an image. It divides, as a product of two sides of 2^32 would wrap to 0.
inline bool isUsableSize(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels / width;
}

inline constexpr uint8_t kNeutralChroma = 128;

// A rectangle of samples. Chroma covers whole 2 x 2 blocks only: the last column or row of an odd size has
// none of its own, and an image that is one pixel wide or high has an empty chroma plane.
struct Plane {
    uint8_t* data;
    int stride;
    int width;
    int height;
    int sampleBytes;  // 2 for U, V pairs
    int step;         // pixels from one sample to the next, in both directions

    bool empty() const { return width == 0 || height == 0; }
    int rowBytes() const { return width * sampleBytes; }
    uint8_t* row(int index) const { return data + index * stride; }
};

inline int planeCount(uint32_t type) { return type == KELV_IMAGE_NV12 ? 2 : 3; }

Plane planeOf(const drv_image& image, uint32_t type, int index);

// Whether the size is usable, and each plane of that type of image is there and large enough for it.
// A record built by hand may leave a plane's size at 0, and is then trusted.
bool hasPlanes(const drv_image& image, uint32_t type);

drv_image* image_process_image_create(uint32_t width, uint32_t height, uint32_t v4l2_pixfmt);
void image_process_image_destroy(drv_image* image);
int image_process_mplane_set_data(drv_mplane* mplane, int index, const uint8_t* data, uint32_t length);

using Image = Owned<drv_image, image_process_image_destroy>;

// A failure is logged in the name of `caller`, here and wherever a helper takes one.
Image createImage(const char* caller, uint32_t type, uint32_t width, uint32_t height);

// Memory from the C heap, since callers free() what we hand out.
using Bytes = Malloced<uint8_t>;

inline Bytes allocate(size_t size) { return Bytes(static_cast<uint8_t*>(std::malloc(size))); }

}  // namespace kelv::imaging
