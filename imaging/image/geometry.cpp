// Cutting, scaling, mirroring, rotating and filling. These go plane by plane, because libyuv's functions for
// whole images round an odd size's chroma up, where our planes have room only for it rounded down.

#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>
#include <libyuv/scale_uv.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "imaging/image/image.h"

namespace kelv::imaging {
namespace {

// libyuv steps through a row in signed 16.16 fixed point.
constexpr int kLongestScaledSide = 32767;

// In pixels of the whole image, also where a chroma plane is meant; window does the conversion.
struct Point {
    uint32_t x;
    uint32_t y;
};

Plane luma(const drv_image& image) { return planeOf(image, KELV_IMAGE_NV12, 0); }
Plane chroma(const drv_image& image) { return planeOf(image, KELV_IMAGE_NV12, 1); }

// The part of `plane` that starts at a pixel and is as large as `like`.
Plane window(const Plane& plane, Point origin, const Plane& like) {
    // Width, height and sample size come from `like`, but the stride must be that of the plane
    // being looked into. With a step of 2 and two bytes a sample, the origin (5, 3) becomes row 1,
    // byte 4. No bounds are checked here, so callers must pass an origin and size that fit.
    Plane part = like;
    part.data = plane.row(origin.y / plane.step) + origin.x / plane.step * plane.sampleBytes;
    part.stride = plane.stride;
    return part;
}

void copy(const Plane& from, const Plane& to) {
    // Chroma rounded down can leave nothing to copy, as in an image one pixel wide.
    if (!to.empty()) libyuv::CopyPlane(from.data, from.stride, to.data, to.stride, to.rowBytes(), to.height);
}

// Moves no pixels: the view starts at the last row and steps backwards. The new start has to be
// found before the stride changes sign, and an empty plane has no last row to point at.
Plane upsideDown(Plane plane) {
    if (!plane.empty()) plane.data = plane.row(plane.height - 1);
    plane.stride = -plane.stride;
    return plane;
}

void mirror(const Plane& from, const Plane& to) {
    if (from.empty()) return;
    // The width counts samples, not bytes. MirrorUVPlane moves each pair as a whole, where
    // MirrorPlane would also swap U with V.
    const auto mirrorPlane = from.sampleBytes == 1 ? libyuv::MirrorPlane : libyuv::MirrorUVPlane;
    mirrorPlane(from.data, from.stride, to.data, to.stride, from.width, from.height);
}

// Eight rows of eight U, V pairs. Interleaving the upper rows with the lower ones three times transposes
// them.
void transposeBlock(const uint8_t* from, int fromStride, uint8_t* to, int toStride) {
    using Row = uint16_t __attribute__((vector_size(16)));
    // Number the pairs 0 to 63, row by row. A round moves pair n to 2n, less 63 if n is 32 or
    // more, and three rounds exchange row and column. The pair in row 1, column 2 is number 10,
    // which goes to 20, 40 and then 17: row 2, column 1. A 16-bit element holds a whole pair, so U
    // stays in front of V.
    std::array<Row, 8> rows;
    for (int i = 0; i < 8; ++i) std::memcpy(&rows[i], from + i * fromStride, sizeof(Row));
    for (int round = 0; round < 3; ++round) {
        // Each round needs the rows as the previous one left them, so they cannot be overwritten
        // while being read.
        const auto before = rows;
        for (int i = 0; i < 4; ++i) {
            // Indices from 8 up select from the second operand. This takes the left halves of the
            // two rows, and the next line the right halves.
            rows[2 * i] = __builtin_shuffle(before[i], before[i + 4], Row{0, 8, 1, 9, 2, 10, 3, 11});
            rows[2 * i + 1] = __builtin_shuffle(before[i], before[i + 4], Row{4, 12, 5, 13, 6, 14, 7, 15});
        }
    }
    for (int i = 0; i < 8; ++i) std::memcpy(to + i * toStride, &rows[i], sizeof(Row));
}

// libyuv transposes pairs only into separate planes.
void transposePairs(const Plane from, const Plane to) {
    // Only whole blocks of 8 x 8 go the fast way. For 21 x 10 pairs they cover 16 columns of the
    // first 8 rows.
    const int blockWidth = from.width / 8 * 8, blockHeight = from.height / 8 * 8;
    for (int y = 0; y < blockHeight; y += 8) {
        for (int x = 0; x < blockWidth; x += 8)
            transposeBlock(from.row(y) + 2 * x, from.stride, to.row(x) + 2 * y, to.stride);
    }
    // What the blocks left over, pair by pair: in the 21 x 10 example, columns 16 to 20 of rows 0
    // to 7, then rows 8 and 9 in full.
    for (int y = 0; y < from.height; ++y) {
        for (int x = y < blockHeight ? blockWidth : 0; x < from.width; ++x)
            std::memcpy(to.row(x) + 2 * y, from.row(y) + 2 * x, 2);
    }
}

// `to` must be as wide as `from` is high, and as high as `from` is wide.
void transpose(const Plane& from, const Plane& to) {
    if (from.sampleBytes == 2) return transposePairs(from, to);
    libyuv::TransposePlane(from.data, from.stride, to.data, to.stride, from.width, from.height);
}

// Angles are clockwise, and whatever is not 90 or 180 is treated as 270, so the caller must have
// checked it. For 90, flipping the source first sends its top row to the rightmost column: in an
// image 4 wide and 3 high, the top left pixel passes through row 2 of the flipped view and lands
// in column 2 of row 0. For 270 the target is flipped instead.
void rotate(const Plane& from, const Plane& to, int angle) {
    if (angle == 90) return transpose(upsideDown(from), to);
    if (angle == 180) return mirror(upsideDown(from), to);
    transpose(from, upsideDown(to));
}

// Three of libyuv's shortcuts for U, V pairs are faulty. Halving without a filter stretches a row's left half
// over the whole, halving with the linear filter takes a row's first pair from the end of the row above, and
// quartering with the box filter aborts at some ratios of the heights.
libyuv::FilterMode chromaFilter(libyuv::FilterMode filter, const Plane& from, const Plane& to) {
    // Halving 320 x 240 pairs to 160 x 120 without a filter is caught by the first case. Box
    // filtering them to 80 x 50 is caught by the second, as 240 % 200 is 40. Both planes must have
    // been found not empty, or the remainders could divide by zero.
    const bool faulty =
        (filter <= libyuv::kFilterLinear && from.width == 2 * to.width &&
         from.height % (2 * to.height) == 0) ||
        (filter == libyuv::kFilterBox && from.width == 4 * to.width && from.height % (4 * to.height) != 0);
    return faulty ? libyuv::kFilterBilinear : filter;
}

// Checked before the new image is made, which can be large.
bool isScalable(const char* caller, const drv_image& from, int width, int height) {
    // The casts rely on the caller having refused sides below 1.
    const uint32_t longest = std::max({from.width, from.height, uint32_t(width), uint32_t(height)});
    if (longest <= kLongestScaledSide) return true;
    return FAIL_IN(caller, "cannot scale %u x %u to %d x %d: a side of %u is longer than %d pixels\n",
                   from.width, from.height, width, height, longest, kLongestScaledSide);
}

// The two steps of libyuv's NV12Scale, between images of scalable sizes.
bool scale(const drv_image& from, const drv_image& to, uint32_t filter) {
    // A filter number beyond the box filter counts as the box filter.
    const auto mode = static_cast<libyuv::FilterMode>(std::min<uint32_t>(filter, libyuv::kFilterBox));
    const Plane y = luma(from), uv = chroma(from), toY = luma(to), toUv = chroma(to);
    libyuv::ScalePlane(y.data, y.stride, y.width, y.height, toY.data, toY.stride, toY.width, toY.height,
                       mode);
    // An image one pixel wide or high has no chroma to scale from or to, so any chroma in the
    // result becomes neutral. This also has to come before chromaFilter, which divides by the
    // target's height.
    if (uv.empty() || toUv.empty()) {
        std::fill_n(toUv.data, to.mplane.size[1], kNeutralChroma);
        return true;
    }
    return libyuv::UVScale(uv.data, uv.stride, uv.width, uv.height, toUv.data, toUv.stride, toUv.width,
                           toUv.height, chromaFilter(mode, uv, toUv)) >= 0;
}

// Takes 0xRRGGBB and ignores the top byte. Results are clamped, then truncated: pure red,
// 0xff0000, gives Y 76 and U 90, while its V of about 284.8 is held at 255.
std::array<uint8_t, 3> yuvOf(uint32_t colour) {
    const double r = colour >> 16 & 0xff, g = colour >> 8 & 0xff, b = colour & 0xff;
    const auto limited = [](double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); };
    return {limited(0.299 * r + 0.587 * g + 0.114 * b), limited(-0.14713 * r - 0.28886 * g + 0.436 * b + 128),
            limited(0.615 * r - 0.51499 * g - 0.10001 * b + 128)};
}

// Fills the first row by repeating the sample's bytes, then copies that row to the others.
// `sample` must hold sampleBytes values: one for luma, U and V for chroma.
void paint(const Plane& plane, const uint8_t* sample) {
    if (plane.empty()) return;
    for (int i = 0; i < plane.rowBytes(); ++i) plane.data[i] = sample[i % plane.sampleBytes];
    for (int row = 1; row < plane.height; ++row) std::copy_n(plane.data, plane.rowBytes(), plane.row(row));
}

// `room` is how much larger the canvas is than the image.
Point placement(uint32_t mode, Point room) {
    // Odd room rounds towards the top left: 5 x 3 gives (2, 1). A mode not named in this function
    // ends at the top left, too.
    if (mode == KELV_FILL_CENTRE) return {room.x / 2, room.y / 2};
    const bool right = mode == KELV_FILL_TOP_RIGHT || mode == KELV_FILL_BOTTOM_RIGHT;
    const bool bottom = mode == KELV_FILL_BOTTOM_RIGHT || mode == KELV_FILL_BOTTOM_LEFT;
    return {right ? room.x : 0, bottom ? room.y : 0};
}

bool checkSource(const char* caller, const drv_image& image) {
    if (hasPlanes(image, KELV_IMAGE_NV12)) return true;
    return FAIL_IN(caller, "invalid image size: width=%u, height=%u\n", image.width, image.height);
}

// Takes the image over and gives it to the caller once each plane has a physical address. If a
// lookup yields zero, the image is freed on return and the caller gets null. Cutting and resizing
// do not pass through here.
drv_image* withPhysicalAddresses(const char* caller, Image image) {
    drv_mplane& planes = image->mplane;
    for (int index = 0; index < planeCount(KELV_IMAGE_NV12); ++index) {
        planes.phys[index] = kelv_drv_memory_virt2phys(planes.virt[index]);
        if (!planes.phys[index]) return FAIL_IN(caller, "virt->phys failed for plane %d\n", index);
    }
    return image.release();
}

drv_image* cut(const char* caller, const drv_image* image, uint32_t type, Point origin, uint32_t width,
               uint32_t height) {
    const char* name = type == KELV_IMAGE_NV12 ? "yuv420sp_cut" : "yuv420p_cut";
    // The origin must lie inside the image, or the subtractions that clip the size below would
    // wrap.
    if (!image || origin.x >= image->width || origin.y >= image->height)
        return FAIL_IN(caller, "%s param err\n", name);
    if (!hasPlanes(*image, type)) {
        (void)FAIL_IN(name, "param err\n");
        return FAIL_IN(caller, "%s failed\n", name);
    }
    // A cut that reaches past the right or bottom edge is shortened: 20 columns from x = 90 of a
    // 100-pixel row become 10.
    Image result = createImage(caller, type, std::min(width, image->width - origin.x),
                               std::min(height, image->height - origin.y));
    if (!result) return nullptr;
    for (int index = 0; index < planeCount(type); ++index) {
        // The result's own plane sets how much is copied. Halves rounded down still fit: an origin
        // of 5 and a width of 5 in a row of 10 need chroma samples 2 and 3 of 5.
        const Plane to = planeOf(*result, type, index);
        copy(window(planeOf(*image, type, index), origin, to), to);
    }
    return result.release();
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

drv_image* kelv_drv_image_process_yuv420p_cut(const drv_image* image, uint32_t x, uint32_t y, uint32_t width,
                                              uint32_t height) {
    return cut(__func__, image, KELV_IMAGE_I420, {x, y}, width, height);
}

drv_image* kelv_drv_image_process_yuv420sp_cut(const drv_image* image, uint32_t x, uint32_t y, uint32_t width,
                                               uint32_t height) {
    return cut(__func__, image, KELV_IMAGE_NV12, {x, y}, width, height);
}

drv_image* kelv_drv_image_resize_resolution(const drv_image* image, int width, int height, uint32_t filter) {
    if (!image || width < 1 || height < 1 || !hasPlanes(*image, KELV_IMAGE_NV12))
        return FAIL("invalid param\n");
    if (!isScalable(__func__, *image, width, height)) return nullptr;
    Image result = createImage(__func__, KELV_IMAGE_NV12, width, height);
    // On failure the new image is freed as `result` goes out of scope. If it could not be made at
    // all, release() below returns null.
    if (result && !scale(*image, *result, filter)) return FAIL("downsample picture error\n");
    return result.release();
}

drv_image* kelv_drv_image_process_yuv420sp_image_mirror(const drv_image* image) {
    if (!image) return FAIL("invalid param\n");
    if (!checkSource(__func__, *image)) return nullptr;
    Image result = createImage(__func__, KELV_IMAGE_NV12, image->width, image->height);
    if (!result) return nullptr;
    // The list holds the two accessor functions, so each pass picks the same plane from source and
    // result.
    for (const auto plane : {luma, chroma}) mirror(plane(*image), plane(*result));
    return withPhysicalAddresses(__func__, std::move(result));
}

drv_image* kelv_drv_image_process_yuv420sp_image_rotation(const drv_image* image, int angle) {
    if (!image) return FAIL("param err: src_image is NULL\n");
    if (!checkSource(__func__, *image)) return nullptr;
    if (angle != 90 && angle != 180 && angle != 270)
        return FAIL("invalid rotate angle %d, only support 90, 180, 270\n", angle);
    // A quarter turn exchanges the sides, as transpose requires.
    Image result = angle == 180 ? createImage(__func__, KELV_IMAGE_NV12, image->width, image->height)
                                : createImage(__func__, KELV_IMAGE_NV12, image->height, image->width);
    if (!result) return nullptr;
    for (const auto plane : {luma, chroma}) rotate(plane(*image), plane(*result), angle);
    return withPhysicalAddresses(__func__, std::move(result));
}

drv_image* kelv_drv_image_process_yuv420sp_image_fill(const drv_image* image, const image_fill_param* param) {
    if (!image || !param) {
        return FAIL("invalid param: src_image=%p, param=%p\n", static_cast<const void*>(image),
                    static_cast<const void*>(param));
    }
    // Bound by position, so these names must follow the order of the members in image_fill_param.
    const auto [mode, colour, width, height] = *param;
    if (!hasPlanes(*image, KELV_IMAGE_NV12) || !width || !height) {
        return FAIL("invalid image size: width=%u, height=%u\n invalid dest size: width=%u, height=%u\n",
                    image->width, image->height, width, height);
    }
    // Without this check the unsigned room passed to placement could wrap.
    if (image->width > width || image->height > height) {
        return FAIL("src image size exceeds dest size: src(%u,%u) > dest(%u,%u)\n", image->width,
                    image->height, width, height);
    }
    if (mode > KELV_FILL_BOTTOM_LEFT) return FAIL("invalid fill mode: %u\n", mode);

    Image canvas = createImage(__func__, KELV_IMAGE_NV12, width, height);
    if (!canvas) return nullptr;
    canvas->type = image->type;
    const auto yuv = yuvOf(colour);
    // The whole canvas is painted first, and the image then overwrites its part. Passing &yuv[1]
    // lets paint read U and V as one pair.
    paint(luma(*canvas), &yuv[0]);
    paint(chroma(*canvas), &yuv[1]);
    const Point origin = placement(mode, {width - image->width, height - image->height});
    for (const auto plane : {luma, chroma})
        copy(plane(*image), window(plane(*canvas), origin, plane(*image)));
    return withPhysicalAddresses(__func__, std::move(canvas));
}
