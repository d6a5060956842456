// YUV is read as full range but written as limited range. The two do not undo each other, yet stored pictures
// depend on both, to the last bit; so libyuv's own conversions are of no use here.
//
// Each direction works on a tile of two rows at a time, with one array for each colour. Such loops vectorise
// on any processor, and libyuv does the interleaving, which does not.

#include "imaging/image/convert.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <cstring>

namespace kelv::imaging {
namespace {

constexpr int kTileWidth = 640;

struct Tile {
    void split(const uint8_t* pixels, int stride, Order order, int width) {
        const bool rgb = order == Order::rgb;
        libyuv::SplitRGBPlane(pixels, stride, rgb ? r[0] : b[0], kTileWidth, g[0], kTileWidth,
                              rgb ? b[0] : r[0], kTileWidth, width, 2);
    }

    void merge(uint8_t* pixels, int stride, Order order, int width, int rows) const {
        const bool rgb = order == Order::rgb;
        libyuv::MergeRGBPlane(rgb ? r[0] : b[0], kTileWidth, g[0], kTileWidth, rgb ? b[0] : r[0], kTileWidth,
                              pixels, stride, width, rows);
    }

    alignas(16) uint8_t r[2][kTileWidth], g[2][kTileWidth], b[2][kTileWidth];
};

// The chroma of either type of image. A sample's U and V are kPitch bytes from the next one's.
template <uint32_t Type>
struct Chroma {
    static constexpr int kPitch = Type == KELV_IMAGE_NV12 ? 2 : 1;

    explicit Chroma(const drv_image& image) : first(planeOf(image, Type, 1)), second(image.mplane.virt[2]) {}

    uint8_t* u(int row, int column) const { return first.row(row) + column * kPitch; }
    uint8_t* v(int row, int column) const {
        return Type == KELV_IMAGE_NV12 ? u(row, column) + 1 : second + row * first.stride + column;
    }

    Plane first;
    uint8_t* second;
};

// What chroma adds to Y at each pixel of a tile's row. Y is whole, so truncating the sum is the same as
// rounding the addend down; and with these numbers of bits, fixed point does that exactly for every U and V.
struct Addends {
    static constexpr int fixed(double factor, int bits) {
        return static_cast<int>(factor * (1 << bits) + 0.5);
    }

    void set(int sample, int16_t u, int16_t v) {
        const int x = 2 * sample;
        r[x] = r[x + 1] = (fixed(1.402, 14) * v) >> 14;
        g[x] = g[x + 1] = (-fixed(0.34413, 21) * u - fixed(0.71414, 21) * v) >> 21;
        b[x] = b[x + 1] = (fixed(1.772, 14) * u) >> 14;
    }

    // The last column or row of an odd size takes its neighbour's chroma.
    template <uint32_t Type>
    void load(const Chroma<Type>& chroma, int left, int top, int width) {
        constexpr int kPitch = Chroma<Type>::kPitch;
        if (chroma.first.empty()) return;
        const int row = std::min(top / 2, chroma.first.height - 1);
        const uint8_t* u = chroma.u(row, left / 2);
        const uint8_t* v = chroma.v(row, left / 2);
        const int samples = width / 2;
        for (int i = 0; i < samples; ++i) set(i, u[i * kPitch] - 128, v[i * kPitch] - 128);
        if (width % 2) set(samples, u[(samples - 1) * kPitch] - 128, v[(samples - 1) * kPitch] - 128);
    }

    alignas(16) int16_t r[kTileWidth] = {}, g[kTileWidth] = {}, b[kTileWidth] = {};
};

uint8_t limited(int16_t value) { return std::min<int16_t>(std::max<int16_t>(value, 0), 255); }

void addLuma(Tile& tile, int row, const uint8_t* __restrict luma, const Addends& addends, int width) {
    for (int x = 0; x < width; ++x) {
        tile.r[row][x] = limited(luma[x] + addends.r[x]);
        tile.g[row][x] = limited(luma[x] + addends.g[x]);
        tile.b[row][x] = limited(luma[x] + addends.b[x]);
    }
}

template <uint32_t Type>
bool writePacked(const drv_image* image, Order order, uint8_t* pixels) {
    if (!image || !pixels || !hasPlanes(*image, Type)) return false;
    const Plane luma = planeOf(*image, Type, 0);
    const Chroma<Type> chroma(*image);
    Addends addends;
    Tile tile;
    for (int top = 0; top < luma.height; top += 2) {
        const int rows = std::min(2, luma.height - top);
        for (int left = 0; left < luma.width; left += kTileWidth) {
            const int width = std::min(kTileWidth, luma.width - left);
            addends.load(chroma, left, top, width);
            for (int row = 0; row < rows; ++row)
                addLuma(tile, row, luma.row(top + row) + left, addends, width);
            tile.merge(pixels + 3 * (top * luma.width + left), 3 * luma.width, order, width, rows);
        }
    }
    return true;
}

// Each sum fits 16 bits, and saying so doubles the pixels that a vector holds.
uint8_t lumaOf(int r, int g, int b) {
    return (static_cast<uint16_t>(66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
}
uint8_t uOf(int r, int g, int b) {
    return (static_cast<int16_t>(-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
}
uint8_t vOf(int r, int g, int b) {
    return (static_cast<int16_t>(112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
}

void storeLuma(const Tile& tile, int row, uint8_t* __restrict luma, int width) {
    for (int x = 0; x < width; ++x) luma[x] = lumaOf(tile.r[row][x], tile.g[row][x], tile.b[row][x]);
}

// Chroma is sampled, not averaged: at a block's top left pixel, except for I420's V at its bottom left.
template <uint32_t Type>
void storeChroma(const Tile& tile, uint8_t* u, uint8_t* v, int samples) {
    constexpr int kPitch = Chroma<Type>::kPitch;
    constexpr int kRowOfV = Type == KELV_IMAGE_NV12 ? 0 : 1;
    for (int i = 0; i < samples; ++i) {
        const int x = 2 * i;
        u[i * kPitch] = uOf(tile.r[0][x], tile.g[0][x], tile.b[0][x]);
        v[i * kPitch] = vOf(tile.r[kRowOfV][x], tile.g[kRowOfV][x], tile.b[kRowOfV][x]);
    }
}

template <uint32_t Type>
void readPacked(const uint8_t* pixels, Order order, const drv_image& image) {
    const Plane luma = planeOf(image, Type, 0);
    const Chroma<Type> chroma(image);
    Tile tile;
    for (int top = 0; top < luma.height; top += 2) {
        for (int left = 0; left < luma.width; left += kTileWidth) {
            const int width = std::min(kTileWidth, luma.width - left);
            tile.split(pixels + 3 * (top * luma.width + left), 3 * luma.width, order, width);
            for (int row = 0; row < 2; ++row) storeLuma(tile, row, luma.row(top + row) + left, width);
            storeChroma<Type>(tile, chroma.u(top / 2, left / 2), chroma.v(top / 2, left / 2), width / 2);
        }
    }
}

// Gives `rgb` itself when both sides are even, and otherwise `copy`, made one black column or row larger.
const uint8_t* rgb888_even_pad(const uint8_t* rgb, uint32_t& width, uint32_t& height, Bytes& copy) {
    if (!rgb || !isUsableSize(width, height)) return FAIL("rgb888_even_pad param err\n");
    if (width % 2 == 0 && height % 2 == 0) return rgb;

    const uint32_t evenWidth = width + width % 2;
    const uint32_t evenHeight = height + height % 2;
    copy.reset(static_cast<uint8_t*>(std::calloc(size_t{evenWidth} * evenHeight, 3)));
    if (!copy) return FAIL("malloc failed\n");
    libyuv::CopyPlane(rgb, 3 * width, copy.get(), 3 * evenWidth, 3 * width, height);
    width = evenWidth;
    height = evenHeight;
    return copy.get();
}

template <uint32_t Type>
drv_image* imageFrom(const char* caller, const uint8_t* pixels, Order order, uint32_t width,
                     uint32_t height) {
    if (!pixels || !width || !height) {
        return FAIL_IN(caller, "%s888_to_%s_image failed\n", order == Order::rgb ? "rgb" : "bgr",
                       Type == KELV_IMAGE_NV12 ? "yuv420sp" : "yuv420p");
    }
    Bytes copy;
    const uint8_t* even = rgb888_even_pad(pixels, width, height, copy);
    if (!even) return FAIL_IN(caller, "rgb888_even_pad failed\n");
    Image image = createImage(caller, Type, width, height);
    if (image) readPacked<Type>(even, order, *image);
    return image.release();
}

}  // namespace

drv_image* toImage(const Packed& picture, Order order, uint32_t type) {
    static constexpr drv_image* (*kConversions[2][2])(const uint8_t*, uint32_t, uint32_t) = {
        {kelv_drv_image_process_rgb888_to_yuv420p_image, kelv_drv_image_process_rgb888_to_yuv420sp_image},
        {kelv_drv_image_process_bgr888_to_yuv420p_image, kelv_drv_image_process_bgr888_to_yuv420sp_image},
    };
    if (type > KELV_IMAGE_NV12) return nullptr;
    return kConversions[order == Order::bgr][type](picture.pixels.get(), picture.width, picture.height);
}

Bytes toPacked(const char* caller, const drv_image& image, uint32_t type, Order order) {
    if (type > KELV_IMAGE_NV12) return FAIL_IN(caller, "not support image type\n");
    if (!hasPlanes(image, type)) return FAIL_IN(caller, "param err\n");
    Bytes pixels = allocate(size_t{3} * image.width * image.height);
    if (!pixels) return FAIL_IN(caller, "malloc failed\n");
    const auto write = type == KELV_IMAGE_NV12 ? writePacked<KELV_IMAGE_NV12> : writePacked<KELV_IMAGE_I420>;
    write(&image, order, pixels.get());
    return pixels;
}

}  // namespace kelv::imaging

using namespace kelv::imaging;

void kelv_drv_image_process_yuv420p_to_rgb888(const drv_image* image, uint8_t* rgb) {
    if (!writePacked<KELV_IMAGE_I420>(image, Order::rgb, rgb))
        kelv_log(error, "yuv420p to rgb888 param err\n");
}

void kelv_drv_image_process_yuv420p_to_bgr888(const drv_image* image, uint8_t* bgr) {
    if (!writePacked<KELV_IMAGE_I420>(image, Order::bgr, bgr))
        kelv_log(error, "yuv420p to bgr888 param err\n");
}

void kelv_drv_image_process_yuv420sp_to_rgb888(const drv_image* image, uint8_t* rgb) {
    if (!writePacked<KELV_IMAGE_NV12>(image, Order::rgb, rgb))
        kelv_log(error, "yuv420sp to rgb888 param err\n");
}

void kelv_drv_image_process_yuv420sp_to_bgr888(const drv_image* image, uint8_t* bgr) {
    if (!writePacked<KELV_IMAGE_NV12>(image, Order::bgr, bgr))
        kelv_log(error, "yuv420sp to bgr888 param err\n");
}

drv_image* kelv_drv_image_process_rgb888_to_yuv420p_image(const uint8_t* rgb, uint32_t width,
                                                          uint32_t height) {
    return imageFrom<KELV_IMAGE_I420>(__func__, rgb, Order::rgb, width, height);
}

drv_image* kelv_drv_image_process_bgr888_to_yuv420p_image(const uint8_t* bgr, uint32_t width,
                                                          uint32_t height) {
    return imageFrom<KELV_IMAGE_I420>(__func__, bgr, Order::bgr, width, height);
}

drv_image* kelv_drv_image_process_rgb888_to_yuv420sp_image(const uint8_t* rgb, uint32_t width,
                                                           uint32_t height) {
    return imageFrom<KELV_IMAGE_NV12>(__func__, rgb, Order::rgb, width, height);
}

drv_image* kelv_drv_image_process_bgr888_to_yuv420sp_image(const uint8_t* bgr, uint32_t width,
                                                           uint32_t height) {
    return imageFrom<KELV_IMAGE_NV12>(__func__, bgr, Order::bgr, width, height);
}
