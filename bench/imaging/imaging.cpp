// The imaging library at the colour camera's size. Where it makes a new image, so does each reference.

#include <libyuv.h>

#include "bench/bench.h"
#include "tests/imaging/formulas.h"
#include "tests/imaging/pictures.h"

namespace kelv::test {
namespace {

constexpr int kWidth = 1280, kHeight = 800;
// The work is so short that a few rounds could all fall into one busy moment of the machine.
constexpr int kRounds = 300;

// Four arguments for a libyuv call, hence a macro. Both strides are the full width: a chroma row
// has half the columns, but two bytes, U and V, for each.
#define NV12_OF(image) (image)->mplane.virt[0], (image)->width, (image)->mplane.virt[1], (image)->width
// Six arguments. U and V have planes of their own here, so their stride is half the width: 640
// bytes for 1280 pixels.
#define I420_OF(image)                                                                    \
    (image)->mplane.virt[0], (image)->width, (image)->mplane.virt[1], (image)->width / 2, \
        (image)->mplane.virt[2], (image)->width / 2

// The plane count tells the layouts apart: two planes are NV12, otherwise the image is read as
// I420. A packed row takes 3 * 1280 = 3840 bytes.
void libyuvToPacked(const drv_image* image, uint8_t* out) {
    if (image->mplane.count == 2) {
        libyuv::NV12ToRAW(NV12_OF(image), out, 3 * kWidth, kWidth, kHeight);
    } else {
        libyuv::I420ToRAW(I420_OF(image), out, 3 * kWidth, kWidth, kHeight);
    }
}

void conversions(const Conversion& conversion) {
    const Image image = noiseImage(kWidth, kHeight, conversion.type);
    Bytes pixels = noise(3 * kWidth * kHeight);
    const auto report = [](const std::string& name, auto ours, auto plain, auto viaLibyuv) {
        // The formula is the subject here, so the figure grows as our code gets faster: 6 ms
        // against 2 ms gives 3, which just meets the goal.
        bench::atLeast("imaging: " + name + ", times as fast as the formula",
                       bench::ratio(plain, ours, kRounds), 3);
        bench::note("imaging: " + name + ", libyuv's time over ours", bench::ratio(viaLibyuv, ours, kRounds));
    };
    const std::string yuv = conversion.yuv, packed = conversion.packed;
    // The temporary Image gives the result up at once, so that making and releasing it are both
    // timed, as they are in the two references.
    report(
        packed + " to " + yuv, [&] { Image(conversion.fromPacked(pixels.data(), kWidth, kHeight)); },
        [&] { conversion.plainFrom(pixels.data(), blankImage(kWidth, kHeight, conversion.type).get()); },
        [&] {
            const Image planar = blankImage(kWidth, kHeight, KELV_IMAGE_I420);  // libyuv has no RGB to NV12
            libyuv::RAWToI420(pixels.data(), 3 * kWidth, I420_OF(planar), kWidth, kHeight);
        });
    report(
        yuv + " to " + packed, [&] { conversion.toPacked(image.get(), pixels.data()); },
        [&] { conversion.plainTo(image.get(), pixels.data()); },
        [&] { libyuvToPacked(image.get(), pixels.data()); });
}

void geometry() {
    const Image owner = noiseImage(kWidth, kHeight);
    const drv_image* image = owner.get();
    const auto report = [](const std::string& name, auto ours, auto bare) {
        bench::atMost("imaging: " + name + ", over bare libyuv",
                      bench::ratio([&] { Image{ours()}; }, bare, kRounds), 1.25);
    };
    // libyuv rotates NV12 only into I420, which spares it the interleaving.
    for (const auto angle : {libyuv::kRotate90, libyuv::kRotate180, libyuv::kRotate270}) {
        report(
            "rotation by " + std::to_string(angle),
            [&] { return kelv_drv_image_process_yuv420sp_image_rotation(image, angle); },
            [&] {
                // A half turn keeps 1280 x 800, while the quarter turns need 800 x 1280. The size
                // given to libyuv below stays that of the input.
                const bool half = angle == libyuv::kRotate180;
                const Image to =
                    blankImage(half ? kWidth : kHeight, half ? kHeight : kWidth, KELV_IMAGE_I420);
                libyuv::NV12ToI420Rotate(NV12_OF(image), I420_OF(to), kWidth, kHeight, angle);
            });
    }
    report(
        "mirroring", [&] { return kelv_drv_image_process_yuv420sp_image_mirror(image); },
        [&] {
            const Image to = blankImage(kWidth, kHeight);
            libyuv::NV12Mirror(NV12_OF(image), NV12_OF(to), kWidth, kHeight);
        });
    for (const auto filter : {libyuv::kFilterNone, libyuv::kFilterBilinear}) {
        report(
            "scaling to 400 x 640 with filter " + std::to_string(filter),
            [&] { return kelv_drv_image_resize_resolution(image, 400, 640, filter); },
            [&] {
                const Image to = blankImage(400, 640);
                libyuv::NV12Scale(NV12_OF(image), kWidth, kHeight, NV12_OF(to), 400, 640, filter);
            });
    }
}

// Sets the whole way from NV12 to JPEG against the encoding alone. The reference gets its RGB
// converted beforehand, so our conversion has to fit into the 30 % that the goal allows.
void snapshot() {
    // Smooth, with a little sensor noise: pure noise would slow libjpeg down and so flatter the ratio.
    const Image image = noiseImage(kWidth, kHeight);
    for (const int plane : {0, 1}) {
        for (uint32_t i = 0; i < image->mplane.size[plane]; ++i) {
            uint8_t& value = image->mplane.virt[plane][i];
            // Luma at column 640 of row 400 becomes 30 + 64 + 40, plus 0 to 3 from the old noise.
            // The largest value, 30 + 127 + 79 + 3 = 239, still fits a byte; chroma ends at 100 +
            // 53 = 153.
            value = plane ? 100 + i % kWidth / 24 : 30 + i % kWidth / 10 + i / kWidth / 10 + value % 4;
        }
    }
    Picture rgb{kWidth, kHeight, 3, Bytes(3 * kWidth * kHeight)};
    kelv_drv_image_process_yuv420sp_to_rgb888(image.get(), rgb.pixels.data());
    const auto ours = [&] {
        uint8_t* jpeg = nullptr;
        uint32_t length = 0;
        // A call that fails early would pass for a fast one, so it ends the run instead.
        if (kelv_drv_image_process_image_to_jpeg_data(image.get(), KELV_IMAGE_NV12, 100, &jpeg, &length) != 0)
            std::abort();
        std::free(jpeg);
    };
    bench::atMost("imaging: NV12 to JPEG, over libjpeg on ready RGB",
                  bench::ratio(ours, [&] { writeJpeg(rgb); }), 1.3);
}

}  // namespace
}  // namespace kelv::test

// The goals are printed beside the figures; missing one does not change the exit code.
int main() {
    using namespace kelv::test;
    for (const Conversion& conversion : kConversions) conversions(conversion);
    geometry();
    snapshot();
}
