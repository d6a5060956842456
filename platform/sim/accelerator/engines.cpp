/*
 * Turns and scales NV12 pictures in memory with libyuv. A rotation goes through a temporary planar
 * picture and is then packed back into NV12, while a scale runs straight from one surface to the
 * other once both are narrowed to the requested parts. Sizes are checked before pixels are
 * touched, and a refusal or a libyuv error comes back as false.
 */
#include "platform/sim/accelerator/engines.h"

#include <libyuv.h>

#include <optional>
#include <vector>

namespace kelv::sim {
namespace {

// libyuv turns only planar pictures.
struct Planar {
    Planar(int w, int h) : width(w), y(w * h), u(w * h / 4), v(w * h / 4) {}

    int width;
    std::vector<uint8_t> y, u, v;
};

#define NV12_OF(surface) (surface).y.data(), (surface).y.pitch, (surface).uv.data(), (surface).uv.pitch
#define I420_OF(planar)                                                                          \
    (planar).y.data(), (planar).width, (planar).u.data(), (planar).width / 2, (planar).v.data(), \
        (planar).width / 2

std::optional<Surface> partOf(Surface surface, Rectangle part) {
    // The sums are made in 64 bits because 32 could wrap: x = 4294967294 with width 4 would come
    // to 2 and look as if it were inside.
    const bool inside = uint64_t{part.x} + part.width <= uint64_t(surface.width) &&
                        uint64_t{part.y} + part.height <= uint64_t(surface.height);
    // One chroma pair covers 2x2 pixels, so a part must start and end on even numbers. The OR of
    // the four has its lowest bit set if at least one is odd.
    if (!inside || !part.width || !part.height || (part.x | part.y | part.width | part.height) % 2)
        return std::nullopt;
    surface.y.offset += part.y * surface.y.pitch + part.x;
    // A chroma row has half as many pairs of two bytes each, so x counts bytes as in luma and just
    // the row is halved. With both pitches 100, a part at x 10, y 4 moves luma by 410 and chroma
    // by 210.
    surface.uv.offset += part.y / 2 * surface.uv.pitch + part.x;
    surface.width = part.width;
    surface.height = part.height;
    return surface;
}

}  // namespace

bool rotate(const Surface& from, const Surface& to, uint32_t transform) {
    const bool mirrors = transform & 1, inverts = transform & 2, turns = transform & 4;
    if (transform > 7 || to.width != (turns ? from.height : from.width) ||
        to.height != (turns ? from.width : from.height))
        return false;

    // A mirror image is the upside-down one after a half turn.
    const auto angle = static_cast<libyuv::RotationMode>((mirrors ? 180 : 0) + (turns ? 90 : 0));
    Planar turned(to.width, to.height);
    // A negative height makes libyuv read the source bottom row first, before it turns. Transform
    // 1 is thus a flip and 180 degrees, 2 a flip alone, and 3 just 180 degrees, since its two
    // flips cancel out.
    const int height = mirrors != inverts ? -from.height : from.height;
    return libyuv::NV12ToI420Rotate(NV12_OF(from), I420_OF(turned), from.width, height, angle) == 0 &&
           libyuv::I420ToNV12(I420_OF(turned), NV12_OF(to), to.width, to.height) == 0;
}

bool scale(const Surface& from, Rectangle fromPart, const Surface& to, Rectangle toPart) {
    const auto in = partOf(from, fromPart), out = partOf(to, toPart);
    return in && out &&
           libyuv::NV12Scale(NV12_OF(*in), in->width, in->height, NV12_OF(*out), out->width, out->height,
                             libyuv::kFilterBilinear) == 0;
}

}  // namespace kelv::sim
