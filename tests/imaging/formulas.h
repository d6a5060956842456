/*
 * Defines the colour conversions in plain arithmetic and pairs them in `kConversions` with the
 * library functions they are compared to. `Type` picks the plane layout and `Red` the byte order,
 * both at compile time. The caller provides the buffers, which have to hold the full size. The two
 * directions are not inverses: white becomes luma 235 and comes back as 235, not 255.
 */
#pragma once

#include <kelv/drv_image.h>

#include <algorithm>
#include <array>

// The colour conversions, pixel by pixel as they are defined, for images of even size. The tests hold the
// library to their bytes, and the benchmarks to their time.
namespace kelv::test {

// The place of red among a pixel's three bytes.
enum Order { kRgb = 0, kBgr = 2 };

template <uint32_t Type, Order Red>
void plainToPacked(const drv_image* image, uint8_t* out) {
    const auto [y, first, second] = image->mplane.virt;
    const uint32_t width = image->width, height = image->height;
    // The cast drops the fraction before the clamp, so 178.05 becomes 178.
    const auto limited = [](double value) { return std::clamp(static_cast<int>(value), 0, 255); };
    for (uint32_t r = 0; r < height; ++r) {
        for (uint32_t c = 0; c < width; ++c, out += 3) {
            // Offset of the U and V pair in NV12; half of it is the offset in I420's planes. Row
            // 3, column 5 at width 8 gives 8 + 4 = 12, or 6 in I420.
            const uint32_t pair = r / 2 * width + c / 2 * 2;
            const int luma = y[r * width + c];
            const int u = (Type == KELV_IMAGE_NV12 ? first[pair] : first[pair / 2]) - 128;
            const int v = (Type == KELV_IMAGE_NV12 ? first[pair + 1] : second[pair / 2]) - 128;
            out[Red] = limited(luma + 1.402 * v);
            out[1] = limited(luma - 0.34413 * u - 0.71414 * v);
            out[2 - Red] = limited(luma + 1.772 * u);
        }
    }
}

template <uint32_t Type, Order Red>
void plainFromPacked(const uint8_t* in, const drv_image* image) {
    auto [y, first, second] = std::to_array(image->mplane.virt);
    const uint32_t width = image->width, height = image->height;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column, in += 3) {
            const int r = in[Red], g = in[1], b = in[2 - Red];
            *y++ = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
            // Chroma comes from the left pixel of a pair, U from even rows. V comes from even rows
            // in NV12, where it follows U through the same pointer, and from odd rows in I420.
            if (column % 2) continue;
            if (row % 2 == 0) *first++ = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
            if (row % 2 == (Type == KELV_IMAGE_NV12 ? 0 : 1))
                *(Type == KELV_IMAGE_NV12 ? first : second)++ =
                    ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
        }
    }
}

struct Conversion {
    const char* yuv;
    const char* packed;
    uint32_t type;
    void (*toPacked)(const drv_image*, uint8_t*);
    drv_image* (*fromPacked)(const uint8_t*, uint32_t, uint32_t);
    void (*plainTo)(const drv_image*, uint8_t*);
    void (*plainFrom)(const uint8_t*, const drv_image*);
};

// The names are pasted into the library's function names and also kept as text for expected
// messages.
#define KELV_CONVERSION(yuv, packed, type, order)                                             \
    Conversion {                                                                              \
#yuv, #packed, type, kelv_drv_image_process_##yuv##_to_##packed,                      \
            kelv_drv_image_process_##packed##_to_##yuv##_image, plainToPacked < type, order>, \
            plainFromPacked < type, order>                                                    \
    }

inline constexpr Conversion kConversions[] = {
    KELV_CONVERSION(yuv420sp, rgb888, KELV_IMAGE_NV12, kRgb),
    KELV_CONVERSION(yuv420sp, bgr888, KELV_IMAGE_NV12, kBgr),
    KELV_CONVERSION(yuv420p, rgb888, KELV_IMAGE_I420, kRgb),
    KELV_CONVERSION(yuv420p, bgr888, KELV_IMAGE_I420, kBgr),
};

}  // namespace kelv::test
