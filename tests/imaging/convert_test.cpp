/*
 * Holds the library's RGB and BGR conversions, both ways and for both YUV layouts, to the plain
 * formulas of formulas.h. `converted` runs the way to packed pixels and `matchesFormula` judges
 * the way back; the functions to compare come in pairs from `kConversions`. Two tests walk through
 * every colour value for NV12 and RGB, and the others go through sizes, odd edges, known colours
 * and refused input. Results have to equal the formulas byte for byte, with no tolerance.
 */
#include <cstring>

#include "tests/imaging/formulas.h"
#include "tests/imaging/support.h"

namespace kelv::test {
namespace {

using Convert = ImagingTest;

// Below and above a vector, and a tile.
constexpr std::pair<int, int> kEvenSizes[] = {{2, 2}, {6, 4}, {34, 6}, {640, 2}, {642, 4}, {1314, 6}};

Bytes converted(void (*toPacked)(const drv_image*, uint8_t*), const drv_image* image) {
    Bytes pixels(3 * image->width * image->height);
    toPacked(image, pixels.data());
    return pixels;
}

bool matchesFormula(const Conversion& conversion, const Bytes& pixels, int width, int height,
                    const drv_image* made) {
    const Image expected = blankImage(width, height, conversion.type);
    conversion.plainFrom(pixels.data(), expected.get());
    const drv_mplane& planes = expected->mplane;
    // Null, a wrong size or a wrong plane count ends the check before a plane is touched, and a
    // plane's size is compared before its bytes, so `memcmp` stays within both.
    bool same = made && made->width == expected->width && made->height == expected->height &&
                made->mplane.count == planes.count;
    for (int i = 0; same && i < planes.count; ++i) {
        same = made->mplane.size[i] == planes.size[i] &&
               std::memcmp(made->mplane.virt[i], planes.virt[i], planes.size[i]) == 0;
    }
    return same;
}

TEST_F(Convert, EveryYuvValueGivesTheFormulasRgb) {
    const Conversion& conversion = kConversions[0];
    const Image image = blankImage(512, 512);
    const auto [luma, chroma, none] = image->mplane.virt;
    // A 512 x 512 image has 65536 chroma pairs, one for each U and V: pair 258 gets U 2 and V 1.
    for (int i = 0; i < 1 << 16; ++i) chroma[2 * i] = i, chroma[2 * i + 1] = i >> 8;
    for (int first = 0; first < 256; first += 4) {
        // The four pixels over a chroma pair get `first` to `first + 3`, so 64 rounds of four
        // cover all 256 luma values with every pair.
        for (int i = 0; i < 512 * 512; ++i) luma[i] = first + i % 2 + i / 512 % 2 * 2;
        ASSERT_TRUE(converted(conversion.toPacked, image.get()) == converted(conversion.plainTo, image.get()))
            << first;
    }
}

TEST_F(Convert, EveryRgbValueGivesTheFormulasYuv) {
    sim::guardContiguousBuffers(false);
    const Conversion& conversion = kConversions[0];
    // Noise fills the pixels whose chroma must not count: only the top left of each 2 x 2 block is
    // sampled, and a mean of the four would not match.
    Bytes rgb = noise(3 * 512 * 512);
    for (int blue = 0; blue < 256; ++blue) {
        for (int block = 0; block < 1 << 16; ++block) {
            // A block covers two rows of 512, hence 1024. Block 257 starts at pixel 1026, which is
            // row 2, column 2. With 256 values of blue the sampled pixels take all 2^24 colours.
            uint8_t* sampled = &rgb[3 * (block / 256 * 1024 + block % 256 * 2)];
            sampled[0] = block, sampled[1] = block >> 8, sampled[2] = blue;
        }
        ASSERT_TRUE(matchesFormula(conversion, rgb, 512, 512,
                                   Image(conversion.fromPacked(rgb.data(), 512, 512)).get()))
            << blue;
    }
}

TEST_F(Convert, EachLayoutAndOrderFollowsTheFormulas) {
    for (const Conversion& conversion : kConversions) {
        for (const auto& [width, height] : kEvenSizes) {
            SCOPED_TRACE(testing::Message() << conversion.yuv << ' ' << conversion.packed << ' ' << width);
            const Image image = noiseImage(width, height, conversion.type);
            EXPECT_EQ(converted(conversion.toPacked, image.get()),
                      converted(conversion.plainTo, image.get()));
            const Bytes pixels = noise(3 * width * height);
            const Image made(conversion.fromPacked(pixels.data(), width, height));
            EXPECT_TRUE(matchesFormula(conversion, pixels, width, height, made.get()));
        }
    }
}

TEST_F(Convert, KnownColoursAndWhereChromaIsSampled) {
    // The red pixel's luma is ((66 x 255 + 128) >> 8) + 16 = 82. NV12 takes V from the top row,
    // here red, and gets 240; I420 takes it from the row below, here blue, and gets 110. U comes
    // from red in both: 90.
    const Bytes redWhiteBlueBlack{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 0};
    const Grids nv12 = take(kelv_drv_image_process_rgb888_to_yuv420sp_image(redWhiteBlueBlack.data(), 2, 2));
    const Grids i420 = take(kelv_drv_image_process_rgb888_to_yuv420p_image(redWhiteBlueBlack.data(), 2, 2));
    EXPECT_EQ(nv12.at(0).values, (Bytes{82, 235, 41, 16}));
    EXPECT_EQ((Bytes{nv12[1].at(0, 0), nv12[2].at(0, 0)}), (Bytes{90, 240}));
    EXPECT_EQ((Bytes{i420.at(1).at(0, 0), i420[2].at(0, 0)}), (Bytes{90, 110}));

    const Image image = noiseImage(2, 2);
    // V is 127 above neutral: red is 1.402 x 127 = 178 rounded down, and green, about -91, is held
    // at 0.
    image->mplane.virt[0][0] = 0, image->mplane.virt[1][0] = 128, image->mplane.virt[1][1] = 255;
    const Bytes rgb = converted(kelv_drv_image_process_yuv420sp_to_rgb888, image.get());
    EXPECT_EQ((Bytes{rgb[0], rgb[1], rgb[2]}), (Bytes{178, 0, 0}));
}

TEST_F(Convert, OddSizesGrowBlackEdgesOneWayAndBorrowChromaTheOther) {
    for (const Conversion& conversion : kConversions) {
        for (const auto& [width, height] :
             {std::pair(1, 1), {1, 4}, {4, 1}, {3, 3}, {5, 2}, {2, 5}, {641, 3}}) {
            SCOPED_TRACE(testing::Message() << conversion.yuv << ' ' << width << 'x' << height);
            const int evenWidth = width + width % 2, evenHeight = height + height % 2;
            const Bytes pixels = noise(3 * width * height);
            Bytes padded(3 * evenWidth * evenHeight);
            for (int y = 0; y < height; ++y)
                std::copy_n(&pixels[3 * width * y], 3 * width, &padded[3 * evenWidth * y]);
            const Image made(conversion.fromPacked(pixels.data(), width, height));
            EXPECT_TRUE(matchesFormula(conversion, padded, evenWidth, evenHeight, made.get()));

            const Image image = noiseImage(width, height, conversion.type);
            const Grids yuv = gridsOf(image.get());
            // Serves as a calculator for one pixel: its first luma, U and V are set from the big
            // image, and the first pixel of the converted block is the expected colour.
            const Image block = noiseImage(2, 2, conversion.type);
            const auto [luma, u, v] = block->mplane.virt;
            Bytes expected;
            for (int i = 0; i < width * height; ++i) {
                // The last odd column or row takes the chroma of its neighbour: at width 5, column
                // 4 gives min(2, 1) = 1. With a side of 1 there is no chroma, the index is -1 and
                // neutral 128 is used.
                const int x = std::min(i % width / 2, width / 2 - 1),
                          y = std::min(i / width / 2, height / 2 - 1);
                *luma = yuv[0].values[i];
                *u = x < 0 || y < 0 ? 128 : yuv[1].at(x, y);
                *(v ? v : u + 1) = x < 0 || y < 0 ? 128 : yuv[2].at(x, y);
                std::copy_n(converted(conversion.plainTo, block.get()).begin(), 3,
                            std::back_inserter(expected));
            }
            EXPECT_EQ(converted(conversion.toPacked, image.get()), expected);
        }
    }
}

// Padded, each side is 2^32, and the product of the two is 2^64: 0 in 64 bits. The size is refused before
// anything is made or copied.
TEST_F(Convert, RefusesSidesWhosePaddedProductWraps) {
    // Only 16 pixels exist behind the huge sizes, so the refusal has to come before the first
    // read.
    const Bytes pixels(3 * 4 * 4, 7);
    const int framesMade = sim::callCount("kelv_drv_memory_frame_create");
    for (const Conversion& conversion : kConversions) {
        const std::string function = std::string("kelv_drv_image_process_") + conversion.packed + "_to_" +
                                     conversion.yuv + "_image()|\033[0;31merror\033[0m: ";
        // The call is made twice because it prints two messages, one from the padding and one from
        // its caller.
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), UINT32_MAX, UINT32_MAX),
                     "rgb888_even_pad()|\033[0;31merror\033[0m: rgb888_even_pad param err\n");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), UINT32_MAX, UINT32_MAX),
                     function + "rgb888_even_pad failed\n");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), UINT32_MAX, UINT32_MAX - 1),
                     function + "rgb888_even_pad failed\n");
    }
    EXPECT_EQ(sim::callCount("kelv_drv_memory_frame_create"), framesMade);
}

TEST_F(Convert, RefusesWhatItCannotConvert) {
    for (const Conversion& conversion : kConversions) {
        const std::string yuv = conversion.yuv, packed = conversion.packed;
        Bytes pixels(3 * 4 * 4, 7);
        const auto toPacked = [&](const drv_image* image, uint8_t* out) {
            // The conversions return nothing, so -1 is supplied for the check, and only the
            // message and the untouched pixels are evidence.
            return conversion.toPacked(image, out), -1;
        };
        const std::string paramError = yuv + " to " + packed + " param err\n";
        EXPECT_FAILS(toPacked(nullptr, pixels.data()), paramError);
        EXPECT_FAILS(toPacked(noiseImage(4, 4, conversion.type).get(), nullptr), paramError);
        EXPECT_FAILS(toPacked(noiseImage(4, 4, !conversion.type).get(), pixels.data()), paramError);
        EXPECT_EQ(pixels, Bytes(pixels.size(), 7));

        EXPECT_FAILS(conversion.fromPacked(nullptr, 2, 2), packed + "_to_" + yuv + "_image failed\n");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), 2, 0), packed + "_to_" + yuv + "_image failed\n");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), UINT32_MAX, 1), "rgb888_even_pad failed\n");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), 1, UINT32_MAX), "rgb888_even_pad failed\n");
        // 65536 x 65536 is 2^32, which is 0 in 32 bits. The next size has 268435455 pixels, but
        // 16384 x 16386 once padded, over 2^28.
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), 65536, 65536), "rgb888_even_pad failed\n");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), 16383, 16385), "rgb888_even_pad failed\n");
        sim::failCall("kelv_drv_memory_frame_create");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), 3, 3), "kelv_drv_memory_frame_create failed\n");
        sim::failCall("kelv_drv_capturer_frame_2_drv_image");
        EXPECT_FAILS(conversion.fromPacked(pixels.data(), 3, 3), "kelv_drv_capturer_image_create failed\n");
    }
}

}  // namespace
}  // namespace kelv::test
