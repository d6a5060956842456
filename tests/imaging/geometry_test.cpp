/*
 * Checks cutting, scaling, mirroring, rotating and filling of YUV images against grids computed
 * independently by the test helpers. Each operation is expected to return a new image, which
 * `take` reads and disposes of, and to leave its input alone. The grids are compared in the order
 * Y, U, V, so chroma errors show up separately from luma errors. Bad arguments must be refused
 * with a given message, in several cases before a frame is made, which the simulator's call
 * counter proves.
 */
#include "tests/imaging/support.h"

namespace kelv::test {
namespace {

using Geometry = ImagingTest;

constexpr auto cut = kelv_drv_image_process_yuv420sp_cut;
constexpr auto cutPlanar = kelv_drv_image_process_yuv420p_cut;
constexpr auto resize = kelv_drv_image_resize_resolution;
constexpr auto mirror = kelv_drv_image_process_yuv420sp_image_mirror;
constexpr auto rotate = kelv_drv_image_process_yuv420sp_image_rotation;

// Takes the parameters by value so that tests can write them in braces; their address is needed
// only during the call.
drv_image* fill(const drv_image* image, image_fill_param param) {
    return kelv_drv_image_process_yuv420sp_image_fill(image, &param);
}

// Mixes odd and even sides. A side of 1 leaves no whole chroma sample, since chroma has half the
// side, rounded down.
constexpr int kSides[] = {1, 2, 3, 4, 7, 16, 33, 70};

TEST_F(Geometry, CutsAnywhereAndStopsAtTheEdges) {
    for (const uint32_t type : {KELV_IMAGE_I420, KELV_IMAGE_NV12}) {
        for (const auto& [width, height] : {std::pair(8u, 6u), {7u, 5u}, {1u, 3u}}) {
            const Image image = noiseImage(width, height, type);
            for (uint32_t i = 0; i < width * height; ++i) {
                // UINT32_MAX checks that the clipping does not overflow when the side is added to
                // the offset. In an image 8 wide, a cut of side 4 at x = 5 keeps 3 columns.
                for (const uint32_t side : {1u, 2u, 3u, 4u, UINT32_MAX}) {
                    const uint32_t x = i % width, y = i / width;
                    // Relies on the I420 type being 0, so any other value here selects the
                    // function for interleaved chroma.
                    ASSERT_EQ(take((type ? cut : cutPlanar)(image.get(), x, y, side, side)),
                              cropped(gridsOf(image.get()), x, y, std::min(side, width - x),
                                      std::min(side, height - y)))
                        << type << ": " << x << ',' << y << " of " << width;
                }
            }
        }
    }
}

TEST_F(Geometry, MirrorsAndRotatesEverySize) {
    for (const int width : kSides) {
        for (const int height : {1, 2, 3, 18, 531}) {
            const Image image = noiseImage(width, height);
            const Grids source = gridsOf(image.get());
            ASSERT_EQ(take(mirror(image.get())), mirrored(source));
            for (const int quarters : {1, 2, 3})
                ASSERT_EQ(take(rotate(image.get(), 90 * quarters)), turned(source, quarters)) << quarters;
            // Neither operation may write to its input.
            ASSERT_EQ(gridsOf(image.get()), source);
        }
    }
}

TEST_F(Geometry, AQuarterTurnIsClockwiseAndItsRecordIsComplete) {
    const Image image = noiseImage(4, 2);
    // The rows 1 2 3 4 and 5 6 7 8 become four rows of two: 5 1, 6 2, 7 3 and 8 4. The left column
    // is read upwards, which makes the turn clockwise.
    std::ranges::copy(Bytes{1, 2, 3, 4, 5, 6, 7, 8}, image->mplane.virt[0]);
    const Image result(rotate(image.get(), 90));
    EXPECT_EQ(gridsOf(result.get()).at(0).values, (Bytes{5, 1, 6, 2, 7, 3, 8, 4}));
    // 4x2 pixels take 8 bytes of luma and 4 of interleaved chroma; the third plane is unused and
    // must say 0.
    EXPECT_EQ(std::to_array(result->mplane.size), (Words{8, 4, 0}));
    EXPECT_EQ(result->mplane.phys[1], kelv_drv_memory_virt2phys(result->mplane.virt[1]));
}

TEST_F(Geometry, ScalesWithTheFilterItIsGiven) {
    const Grids small = gridsOf(noiseImage(20, 12).get());
    const Image large = enlarged(small, 4);
    // Every 4x4 block holds one value, so all filters must give back the small picture exactly. A
    // filter number that does not exist is accepted too.
    for (const uint32_t filter : {0u, 1u, 2u, 3u, UINT32_MAX})
        EXPECT_EQ(take(resize(large.get(), 20, 12, filter)), small);
    EXPECT_EQ(take(resize(enlarged(small, 1).get(), 80, 48, KELV_FILTER_NONE)), gridsOf(large.get()));
    EXPECT_EQ(take(resize(enlarged(small, 2).get(), 20, 12, KELV_FILTER_NONE)), small);
    // Bilinear scaling blends neighbours when it enlarges, so a result equal to plain repetition
    // would mean that the filter was ignored.
    EXPECT_NE(take(resize(enlarged(small, 1).get(), 80, 48, KELV_FILTER_BILINEAR)), gridsOf(large.get()));
}

TEST_F(Geometry, ScalesByTheRatiosThatLibyuvGetsWrong) {
    // Gives 48x24 pixels, with each chroma sample of the 4x2 original spread over a 12x12 block.
    // The first chroma sample of the result lies well inside such a block and must keep its value.
    const Image image = enlarged(gridsOf(noiseImage(4, 2).get()), 12);
    const Grids source = gridsOf(image.get());
    for (const auto& [width, height, filter] :
         {std::tuple(24, 12, KELV_FILTER_LINEAR), {12, 4, KELV_FILTER_BOX}})
        EXPECT_EQ(take(resize(image.get(), width, height, filter)).at(1).at(0, 0), source[1].at(0, 0));
}

TEST_F(Geometry, ScalesBetweenAnySizesWithinThePlanes) {
    for (const int side : kSides) {
        for (const int other : kSides) {
            const Image image = blankImage(side, other);
            std::fill_n(image->mplane.virt[0], image->mplane.size[0], 90);
            // Each chroma row is `side` bytes long and starts with U. At side 7, bytes 0 to 6 run
            // 50, 200, ..., 50, and byte 7 starts the next row with 50 again; a plain `i % 2`
            // would swap U and V there.
            for (uint32_t i = 0; i < image->mplane.size[1]; ++i)
                image->mplane.virt[1][i] = i % side % 2 ? 200 : 50;
            // A source with a side of 1 has no chroma sample to scale, so the result must be the
            // neutral 128.
            const bool coloured = side > 1 && other > 1;
            for (const int width : kSides) {
                for (const int height : {1, 2, 5, 32}) {
                    for (uint32_t filter = 0; filter < 4; ++filter) {
                        const Grids result = take(resize(image.get(), width, height, filter));
                        // The planes are flat, so scaling should change nothing beyond rounding.
                        // Bytes from outside a plane would pull values away from these.
                        const int expected[] = {90, coloured ? 50 : 128, coloured ? 200 : 128};
                        for (const int i : {0, 1, 2}) {
                            // The box filter rounds down.
                            ASSERT_TRUE(std::ranges::all_of(
                                result.at(i).values,
                                [&](int value) { return std::abs(value - expected[i]) <= 4; }))
                                << side << 'x' << other << " to " << width << 'x' << height << " with "
                                << filter;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Geometry, FillsACanvasAroundTheImage) {
    // The Y, U and V that the fill colour 0x12ff0000 must produce; its top byte has no influence.
    const uint8_t red[] = {76, 90, 255};
    for (const auto& [width, height] : {std::pair(6, 4), {5, 3}, {1, 1}}) {
        const Image image = noiseImage(width, height);
        image->type = 5;
        const Grids source = gridsOf(image.get());
        for (const int room : {0, 3, 8}) {
            // Where the image's corner lies for modes 0 to 4: centred, top right, bottom right,
            // top left, bottom left.
            const std::pair<int, int> origins[] = {
                {room / 2, room / 2}, {room, 0}, {room, room}, {0, 0}, {0, room}};
            for (uint32_t mode = 0; mode < 5; ++mode) {
                Grids expected;
                for (const int i : {0, 1, 2}) {
                    const int step = i ? 2 : 1;
                    expected.emplace_back((width + room) / step, (height + room) / step, [&](int x, int y) {
                        // The origin is halved for chroma and rounded down. A 5x3 image with room
                        // 3 in mode 1 starts at luma column 3 but chroma column 1, so its two
                        // chroma columns have red on both sides.
                        x -= origins[mode].first / step, y -= origins[mode].second / step;
                        const bool inside = x >= 0 && y >= 0 && x < source[i].width && y < source[i].height;
                        return inside ? source[i].at(x, y) : red[i];
                    });
                }
                const Image canvas(
                    fill(image.get(), {mode, 0x12ff0000, uint32_t(width + room), uint32_t(height + room)}));
                ASSERT_EQ(gridsOf(canvas.get()), expected) << "mode " << mode;
                EXPECT_EQ(canvas->type, 5u);
            }
        }
    }
}

TEST_F(Geometry, TakesARecordWhosePlaneSizesWereLeftOut) {
    const Image image = noiseImage(8, 6);
    // Borrows the planes of `image`, which still owns them. With the sizes at zero, mirroring has
    // to work from the width and height.
    drv_image byHand = *image;
    std::ranges::fill(byHand.mplane.size, 0);
    EXPECT_EQ(take(mirror(&byHand)), mirrored(gridsOf(image.get())));
}

// 32768 x 4096 would be three quarters of the contiguous memory.
TEST_F(Geometry, ResizingRefusesALongSideBeforeMakingTheImage) {
    const Image small = noiseImage(8, 6), wide = noiseImage(40000, 2);
    const int framesMade = sim::callCount("kelv_drv_memory_frame_create");
    EXPECT_FAILS(
        resize(small.get(), 32768, 4096, KELV_FILTER_BILINEAR),
        "kelv_drv_image_resize_resolution()|\033[0;31merror\033[0m: cannot scale 8 x 6 to 32768 x 4096: "
        "a side of 32768 is longer than 32767 pixels\n");
    EXPECT_FAILS(resize(small.get(), 4096, 32768, KELV_FILTER_BOX), "a side of 32768 is longer than 32767");
    // The limit holds for the source as well as for the result.
    EXPECT_FAILS(resize(wide.get(), 2, 2, KELV_FILTER_NONE),
                 "cannot scale 40000 x 2 to 2 x 2: a side of 40000 is longer than 32767 pixels\n");
    EXPECT_EQ(sim::callCount("kelv_drv_memory_frame_create"), framesMade);
    // 32767 itself is still allowed.
    EXPECT_EQ(take(resize(small.get(), 32767, 2, KELV_FILTER_BILINEAR)).at(0).width, 32767);
}

TEST_F(Geometry, RefusesBadArguments) {
    const Image owner = noiseImage(8, 6);
    const drv_image* image = owner.get();
    // The copies share the owner's planes. `overstated` claims 8 rows where the luma plane holds
    // 6, so 64 bytes instead of 48. In `wrapping`, 65536 x 65536 is 0 in 32 bits, which would seem
    // to fit any plane. `hollow` has no chroma address.
    drv_image empty = *image, overstated = *image, wrapping = *image, hollow = *image;
    empty.width = 0;
    overstated.height = 8;
    wrapping.width = wrapping.height = 1 << 16;
    hollow.mplane.virt[1] = nullptr;

    EXPECT_FAILS(cut(nullptr, 0, 0, 2, 2), "yuv420sp_cut param err\n");
    EXPECT_FAILS(cut(image, 8, 0, 2, 2), "yuv420sp_cut param err\n");
    EXPECT_FAILS(cutPlanar(image, 0, UINT32_MAX, 2, 2), "yuv420p_cut param err\n");
    EXPECT_FAILS(cut(image, 0, 0, 0, 2), "image_process_image_create failed\n");
    EXPECT_FAILS(cutPlanar(image, 0, 0, 2, 2), "yuv420p_cut failed\n");
    EXPECT_FAILS(resize(image, -1, 2, 0), "invalid param\n");
    EXPECT_FAILS(resize(image, 1 << 16, 1 << 16, 0), "a side of 65536 is longer than 32767 pixels\n");
    EXPECT_FAILS(resize(image, 40000, 2, 0), "a side of 40000 is longer than 32767 pixels\n");
    EXPECT_FAILS(mirror(nullptr), "invalid param\n");
    EXPECT_FAILS(rotate(nullptr, 90), "param err: src_image is NULL\n");
    // The angle is wrong as well, but the size is checked first.
    EXPECT_FAILS(rotate(&empty, 45), "invalid image size: width=0, height=6\n");
    EXPECT_FAILS(rotate(image, -90), "invalid rotate angle -90, only support 90, 180, 270\n");
    EXPECT_FAILS(fill(nullptr, {}), "invalid param: src_image=");
    EXPECT_FAILS(fill(image, {0, 0, 7, 6}), "src image size exceeds dest size: src(8,6) > dest(7,6)\n");
    EXPECT_FAILS(fill(image, {5, 0, 8, 6}), "invalid fill mode: 5\n");
    EXPECT_FAILS(fill(image, {0, 0, UINT32_MAX, UINT32_MAX}), "image_process_image_create failed\n");
    for (const drv_image* unsound : {&overstated, &wrapping, &hollow}) {
        const int framesMade = sim::callCount("kelv_drv_memory_frame_create");
        EXPECT_FAILS(cut(unsound, 0, 0, 2, 2), "yuv420sp_cut failed\n");
        EXPECT_FAILS(resize(unsound, 2, 2, 0), "invalid param\n");
        EXPECT_FAILS(mirror(unsound), "invalid image size");
        EXPECT_FAILS(fill(unsound, {0, 0, 8, 8}), "invalid dest size: width=8, height=8\n");
        EXPECT_EQ(sim::callCount("kelv_drv_memory_frame_create"), framesMade);  // nothing made to be refused
    }
    // Lets the lookup for plane 0 succeed and fails the one for plane 1, so the new image has to
    // be given up half finished.
    sim::failCall("kelv_drv_memory_virt2phys", 1, 1);
    EXPECT_FAILS(mirror(image),
                 "kelv_drv_image_process_yuv420sp_image_mirror()|\033[0;31merror\033[0m: virt->phys failed "
                 "for plane 1\n");
}

}  // namespace
}  // namespace kelv::test
