// YUV is read as full range but written as limited range. The two do not undo each other, yet stored pictures
// depend on both, to the last bit; so libyuv's own conversions are of no use here.
//
// Each direction works on a tile of two rows at a time, with one array for each colour. Such loops vectorise
// on any processor, and libyuv does the interleaving, which does not.

#include "imaging/image/convert.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <array>
#include <bit>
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

struct Pixel {
    uint16_t r, g, b;
};

// Y, U or V is the high byte of a sum that, with its offset added in, fits 16 unsigned bits.
struct Formula {
    uint16_t operator()(Pixel p) const { return r * p.r + g * p.g + b * p.b + 128 + (offset << 8); }

    int16_t r, g, b, offset;
};

struct Formulas {
    Formula y, u, v;
};

constexpr Formulas kLimitedRange{{66, 129, 25, 16}, {-38, -74, 112, 128}, {112, -94, -18, 128}};

// Two neighbouring bytes travel as one 16-bit word, which spares the vectors all widening and narrowing.
static_assert(std::endian::native == std::endian::little);

std::array<Pixel, 2> pairAt(const Tile& tile, int row, int x) {
    uint16_t r, g, b;
    std::memcpy(&r, &tile.r[row][x], 2);
    std::memcpy(&g, &tile.g[row][x], 2);
    std::memcpy(&b, &tile.b[row][x], 2);
    const auto low = [](uint16_t word) -> uint16_t { return word & 0xff; };
    const auto high = [](uint16_t word) -> uint16_t { return word >> 8; };
    return {{{low(r), low(g), low(b)}, {high(r), high(g), high(b)}}};
}

void storeHighBytes(uint8_t* to, uint16_t first, uint16_t second) {
    const uint16_t word = first >> 8 | (second & 0xff00);
    std::memcpy(to, &word, 2);
}

// Chroma is sampled, not averaged: at a block's top left pixel, except for I420's V at its bottom left.
// If the compiler knew the factors here, it would turn each multiplication into slower shifts and additions.
template <uint32_t Type>
[[gnu::noipa]] void storeBlocks(const Tile& tile, const Formulas formulas, uint8_t* __restrict upperLuma,
                                uint8_t* __restrict lowerLuma, uint8_t* __restrict u, uint8_t* __restrict v,
                                int blocks) {
    for (int i = 0; i < blocks; ++i) {
        const auto upper = pairAt(tile, 0, 2 * i), lower = pairAt(tile, 1, 2 * i);
        storeHighBytes(upperLuma + 2 * i, formulas.y(upper[0]), formulas.y(upper[1]));
        storeHighBytes(lowerLuma + 2 * i, formulas.y(lower[0]), formulas.y(lower[1]));
        if constexpr (Type == KELV_IMAGE_NV12) {
            storeHighBytes(u + 2 * i, formulas.u(upper[0]), formulas.v(upper[0]));
        } else {
            u[i] = formulas.u(upper[0]) >> 8;
            v[i] = formulas.v(lower[0]) >> 8;
        }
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
            storeBlocks<Type>(tile, kLimitedRange, luma.row(top) + left, luma.row(top + 1) + left,
                              chroma.u(top / 2, left / 2), chroma.v(top / 2, left / 2), width / 2);
        }
    }
}

// Gives `rgb` itself when both sides are even, and otherwise `copy`, made one black column or row larger.
const uint8_t* rgb888_even_pad(const uint8_t* rgb, uint32_t& width, uint32_t& height, Bytes& copy) {
    if (!rgb || !makesAnImage(width, height)) return FAIL("rgb888_even_pad param err\n");
    if (width % 2 == 0 && height % 2 == 0) return rgb;

    const auto evenWidth = uint32_t(paddedSide(width));
    const auto evenHeight = uint32_t(paddedSide(height));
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
