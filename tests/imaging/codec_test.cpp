/*
 * Runs the library's JPEG, BMP and PNG readers and writers against the test support's
 * `readPicture` and `writePicture`, then feeds them damaged, cut and misleading files.
 * `expectToRead` and `expectRefusal` give the same bytes to the memory reader and, through a saved
 * file, to the file reader. Expected images come from the library's own RGB conversions, so these
 * tests judge the codecs and not the colour arithmetic. Written files share one scratch path, so
 * its contents have to be checked before the next write.
 */
#include <sys/resource.h>

#include <cstring>

#include "tests/imaging/formulas.h"
#include "tests/imaging/support.h"

namespace kelv::test {
namespace {

using Codec = ImagingTest;

// The picture types have to be 0, 1 and 2 in this order, since a test below uses them as an index
// into a string of first bytes.
constexpr uint32_t kJpeg = KELV_PICTURE_JPEG, kBmp = KELV_PICTURE_BMP, kPng = KELV_PICTURE_PNG;
constexpr uint32_t kNv12 = KELV_IMAGE_NV12, kI420 = KELV_IMAGE_I420;
constexpr char kJpegError[] = "解析JPEG文件出错\n";

constexpr auto readFile = kelv_drv_image_process_picture_file_to_image;
constexpr auto writeFile = kelv_drv_image_process_image_to_picture_file;

drv_image* readData(const Bytes& file, uint32_t type = kNv12) {
    return kelv_drv_image_process_picture_data_to_image(file.data(), file.size(), type);
}

// What `write(out, out_length)` hands out.
template <class Write>
Bytes output(Write write) {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(write(&data, &length), 0);
    // The writer's buffer is the caller's to free. The result copies the bytes before `owner`
    // releases them; null and length 0 give an empty result.
    const Malloced<uint8_t> owner(data);
    return {data, data + length};
}

Bytes writeData(const drv_image* image, uint32_t type, uint32_t format, int quality = 100) {
    return output([&](auto... out) {
        return kelv_drv_image_process_image_to_picture_data(image, type, format, quality, out...);
    });
}

Bytes contentsOf(const char* path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Picks by position: entry 0 of `kConversions` is yuv420sp with rgb888, entry 2 yuv420p with
// rgb888. Reordering that table would change these tests without a compile error.
const Conversion& rgbConversion(uint32_t type) { return kConversions[type == kNv12 ? 0 : 2]; }

// Odd sides grow by a black column or row, so a 13 x 11 picture becomes a 14 x 12 image. A reader
// has to pad alike for its image to match.
Image imageOf(const Picture& rgb, uint32_t type = kNv12) {
    return Image(rgbConversion(type).fromPacked(rgb.pixels.data(), rgb.width, rgb.height));
}

void expectToRead(const Bytes& file, const Picture& rgb, int tolerance = 0) {
    for (const uint32_t type : {kI420, kNv12}) {
        const Image image(readData(file, type));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mplane.count, type == kNv12 ? 2 : 3);
        const Grids actual = gridsOf(image.get()), expected = gridsOf(imageOf(rgb, type).get());
        EXPECT_EQ(actual[0].width, expected[0].width);
        for (const int i : {0, 1, 2})
            EXPECT_LE(greatestDifference(actual[i].values, expected[i].values), tolerance);
        // The two readers have to agree exactly even for JPEG: the tolerance allows for loss in
        // the file, not for a second way of decoding it.
        EXPECT_EQ(take(readFile(saved(file), type)), actual);
    }
}

void expectRefusal(const Bytes& file, const std::string& message) {
    EXPECT_FAILS(readData(file), message);
    EXPECT_FAILS(readFile(saved(file), kNv12), message);
}

// Works on its own copy, so the caller's file stays whole. It overwrites and does not insert:
// offset plus the count of bytes has to stay within the file.
Bytes patched(Bytes file, size_t offset, const Bytes& bytes) {
    std::ranges::copy(bytes, file.begin() + offset);
    return file;
}

Bytes cutTo(const Bytes& file, size_t length) { return {file.begin(), file.begin() + length}; }

size_t markerIn(const Bytes& jpeg, uint8_t code) {
    return std::ranges::search(jpeg, Bytes{0xff, code}).begin() - jpeg.begin();
}

TEST_F(Codec, AnotherReaderReadsWhatWeWrite) {
    for (const uint32_t type : {kI420, kNv12}) {
        // The rows take 96, 87, 90 and 93 bytes, which are 0, 3, 2 and 1 past a multiple of four,
        // so every BMP row padding occurs.
        for (const uint32_t width : {32, 29, 30, 31}) {
            const auto cut =
                type == kNv12 ? kelv_drv_image_process_yuv420sp_cut : kelv_drv_image_process_yuv420p_cut;
            const Image image(cut(imageOf(gradient(32, 32), type).get(), 0, 0, width, width - 10));
            Picture expected{int(width), int(width - 10), 3, Bytes(3 * width * (width - 10))};
            rgbConversion(type).toPacked(image.get(), expected.pixels.data());
            for (const uint32_t format : {kJpeg, kBmp, kPng}) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", width " << width);
                const Bytes file = writeData(image.get(), type, format);
                const Picture picture = readPicture(file);
                // The literal is split because `\xff` would take the B as another hex digit. The
                // mask undoes the sign of a char.
                EXPECT_EQ(file.at(0),
                          "\xff"
                          "B\x89"[format] &
                              0xff);
                EXPECT_EQ(picture.width, expected.width);
                EXPECT_LE(greatestDifference(picture.pixels, expected.pixels), format == kJpeg ? 6 : 0);
                EXPECT_EQ(writeFile(image.get(), type, format, scratchPath(), 100), 0);
                EXPECT_EQ(contentsOf(scratchPath()), file);
            }
        }
    }
}

TEST_F(Codec, WeReadWhatAnotherWriterWrites) {
    for (const int width : {16, 17, 18, 19}) {
        for (const uint32_t format : {kJpeg, kBmp, kPng}) {
            for (const int channels : {3, 4}) {
                SCOPED_TRACE(testing::Message() << "format " << format << ", " << width << " x " << channels);
                expectToRead(writePicture(gradient(width, 11, channels), format), gradient(width, 11),
                             format == kJpeg ? 3 : 0);
            }
        }
    }
}

TEST_F(Codec, PicturesAreToldByTheirFirstTwentyBytes) {
    const Bytes jpeg = writeJpeg(gradient(4, 4));
    EXPECT_FAILS(readData(cutTo(jpeg, 19)), "picture data error\n");
    EXPECT_FAILS(readFile(saved(cutTo(jpeg, 19)), kNv12), "read file failed, count:19, file_len:20");
    EXPECT_FAILS(readFile("/app/none", kNv12), "open /app/none failed");
    // Each start departs from its format's signature only in the last byte listed, such as A for
    // the M of BM, so comparing fewer bytes would let it through.
    for (const Bytes& start : {Bytes{0xff, 0xd9}, {'B', 'A'}, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, 0}})
        expectRefusal(patched(jpeg, 0, start), "unknow picture type\n");
}

TEST_F(Codec, UnknownTypesAndMissingArgumentsAreRefused) {
    const Image owner = noiseImage(4, 4);
    const drv_image* image = owner.get();
    uint8_t* data = nullptr;
    uint32_t length = 0;
    for (const uint32_t format : {kJpeg, kBmp, kPng}) {
        EXPECT_FAILS(readData(writePicture(gradient(4, 4), format), 2), "");
        EXPECT_FAILS(writeFile(image, 2, format, saved({1}), 100), "not support image type\n");
        // The scratch file held one byte. A refused type leaves it as it was for JPEG and PNG; for
        // BMP it has been emptied by then.
        EXPECT_EQ(contentsOf(scratchPath()), format == kBmp ? Bytes() : Bytes{1});
        EXPECT_FAILS(writeFile(image, kI420, format, scratchPath(), 100), "param err\n");
        EXPECT_FAILS(writeFile(image, kNv12, format, "/app/no/folder", 100), " /app/no/folder failed\n");
    }
    EXPECT_FAILS(writeFile(image, kNv12, 3, scratchPath(), 100), "unknow picture type\n");
    EXPECT_FAILS(writeFile(image, kNv12, 4, scratchPath(), 100), "");
    EXPECT_FAILS(writeFile(image, kNv12, kJpeg, nullptr, 100), "image_to_picture_file param err\n");
    EXPECT_FAILS(kelv_drv_image_process_image_to_picture_data(image, kNv12, 4, 0, &data, &length), "");
    EXPECT_FAILS(kelv_drv_image_process_image_to_jpeg_data(image, kNv12, 0, &data, nullptr), "param err\n");
    EXPECT_FAILS(kelv_drv_image_process_image_to_png_data(image, kNv12, 0, &data, nullptr), "param err\n");
    EXPECT_FAILS(kelv_drv_image_process_image_to_bmp_data(image, kNv12, nullptr, &length), "param err\n");
    EXPECT_FAILS(readFile(nullptr, kNv12), "param err\n");
}

TEST_F(Codec, AFullDiskOrAnEncodersErrorGivesMinusOne) {
    // The small picture fails only when the stream is closed.
    for (const int side : {2, 128}) {
        // A 2 x 2 BMP is 54 bytes of headers and two rows of 8, which wait in the stream's buffer
        // until it is closed. At 128 x 128 the writes themselves fail, so a writer has to check
        // both.
        for (const uint32_t format : {kJpeg, kBmp, kPng})
            EXPECT_FAILS(writeFile(noiseImage(side, side).get(), kNv12, format, "/dev/full", 100), "rite ");
    }
    // Holds one row of 70000 pixels, more than the 65535 that JPEG's 16-bit width can state.
    // UINT32_MAX would overrun it if the encoder read the row before refusing.
    const Bytes rgb(3 * 70000);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    for (const uint32_t width : {0u, 70000u, UINT32_MAX}) {
        EXPECT_FAILS(kelv_drv_image_process_rgb888_to_jpeg_file(scratchPath(), rgb.data(), width, 1, 90),
                     "failed\n");
        EXPECT_FAILS(kelv_drv_image_process_rgb888_to_jpeg_data(rgb.data(), width, 1, &data, &length, 90),
                     "failed\n");
    }
    EXPECT_FAILS(kelv_drv_image_process_rgb888_to_png_file(scratchPath(), rgb.data(), 0, 1, 90),
                 "libpng error");
    EXPECT_FAILS(kelv_drv_image_process_rgb888_to_png_data(rgb.data(), 1, 1 << 30, &data, &length, 90),
                 "Image is too tall");
    EXPECT_EQ(data, nullptr);
}

TEST_F(Codec, EveryTruncationFails) {
    const Picture picture = gradient(9, 9);
    for (const Bytes& file : {writeJpeg(picture), writeJpeg(picture, true), writePicture(picture, kBmp),
                              writePicture(picture, kPng)}) {
        // Input shorter than 20 bytes meets another message. From there the cuts grow by 7, then
        // by 1 near the end: a file of 100 bytes is cut to 20, 27 and so on up to 90, then to 91
        // through 99, so the loss of a single last byte is tried too.
        const char* message = file[0] == 0xff ? kJpegError : "rror";
        for (size_t length = 20; length < file.size(); length += length + 16 < file.size() ? 7 : 1)
            expectRefusal(cutTo(file, length), message);
    }
    EXPECT_FAILS(readData(cutTo(writePicture(picture, kPng), 60)), "png_read_data_cb failed");
}

TEST_F(Codec, AHeaderThatClaimsAHugePictureCostsNoMemory) {
    // On Linux `ru_maxrss` is a high-water mark in kilobytes. It never falls, so a difference
    // shows only growth beyond the highest use so far.
    const auto peakKilobytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const Picture picture = gradient(4, 4);
    const Bytes pictures[] = {writeJpeg(picture), writeJpeg(picture, true), writePicture(picture, kBmp),
                              writePicture(picture, kPng)};
    const char* const truncated[] = {kJpegError, kJpegError, "read bmp buf fail\n", "Not enough image data"};
    for (size_t form = 0; form < std::size(pictures); ++form) {
        SCOPED_TRACE(form);
        // The limit of 2^28 pixels counts sides made even: 16383 x 16385 is 268435455, one below
        // it, but grows to 16384 x 16386, which is 268468224.
        long start = peakKilobytes();
        for (const auto& [width, height] :
             {std::pair(16384u, 16385u), {16383u, 16385u}, {16385u, 16383u}, {65280u, 65280u}})
            expectRefusal(claiming(pictures[form], width, height), "picture of " + std::to_string(width) +
                                                                       " x " + std::to_string(height) +
                                                                       " is larger than 268435456 pixels\n");
        EXPECT_LT(peakKilobytes() - start, 1 << 14);  // an emulator's translated code counts too

        // Within what an image holds, the picture is read as far as it goes. Its buffers are allocated, and
        // the sanitizer keeps an eighth of their size for its own, but what is not read is not touched.
        const int side = 4352;
        start = peakKilobytes();
        expectRefusal(claiming(pictures[form], side, side), truncated[form]);
        // One byte for each claimed pixel, 18496 kilobytes. An NV12 image filled to the end would
        // take half as much again.
        EXPECT_LT(peakKilobytes() - start, side * side / 1024);
    }
    // Exactly 2^28 pixels are allowed, so what stops this one is the missing data.
    EXPECT_FAILS(readData(claiming(pictures[2], 16384, 16384)), "read bmp buf fail\n");
}

// Smooth enough for JPEG to keep it all but exactly.
Picture photo(int width, int height) {
    Picture picture{width, height, 3, Bytes(3 * width * height)};
    uint8_t* pixel = picture.pixels.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            *pixel++ = 255 * x / width;
            *pixel++ = 255 * y / height;
            *pixel++ = 255 * (x + y) / (width + height);
        }
    }
    return picture;
}

Bytes planeOf(const Image& image, int plane) {
    return {image->mplane.virt[plane], image->mplane.virt[plane] + image->mplane.size[plane]};
}

TEST_F(Codec, APhotoOfTwentyMillionPixelsIsReadInEveryFormat) {
    const Picture rgb = photo(5000, 4000);
    const Image expected = imageOf(rgb);
    const Bytes jpeg = writeJpeg(rgb);
    for (const Bytes& file : {jpeg, writePicture(rgb, kBmp), writePng(rgb, PngForm::interlaced)}) {
        SCOPED_TRACE(file[0]);
        const Image image(readFile(saved(file), kNv12));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 5000u);
        EXPECT_EQ(image->height, 4000u);
        for (const int plane : {0, 1})
            EXPECT_LE(greatestDifference(planeOf(image, plane), planeOf(expected, plane)),
                      file[0] == 0xff ? 3 : 0);
    }
    EXPECT_EQ(take(readData(jpeg)), take(readFile(saved(jpeg), kNv12)));
    sim::failCall("kelv_drv_memory_frame_create");
    EXPECT_FAILS(readData(jpeg), "kelv_drv_memory_frame_create failed\n");
}

TEST_F(Codec, JpegSaysWhenItsOwnMemoryRunsShort) {
    // A progressive file makes libjpeg hold the coefficients of the whole picture. Luma alone
    // needs 256 x 256 x 2 = 131072 bytes, about twice the limit set below.
    const Bytes progressive = writeJpeg(gradient(256, 256), true);
    setenv("JPEGMEM", "64k", 1);  // libjpeg's limit for each picture
    EXPECT_FAILS(readData(progressive), "Failed to allocate memory\n");
    unsetenv("JPEGMEM");
    EXPECT_TRUE(take(readData(progressive)).size());
}

TEST_F(Codec, JpegDecodesToRgbFromGreyOrProgressiveButNotFromCmyk) {
    for (const Bytes& jpeg : {writeJpeg(gradient(21, 9, 1)), writeJpeg(gradient(21, 9), true)}) {
        uint32_t width = 0, height = 0;
        uint8_t* rgb = nullptr;
        ASSERT_EQ(kelv_drv_image_process_jpeg_data_to_rgb888(jpeg.data(), jpeg.size(), &width, &height, &rgb),
                  0);
        const Malloced<uint8_t> owner(rgb);
        EXPECT_EQ(width, 21u);
        EXPECT_LE(greatestDifference({rgb, rgb + 3 * width * height}, readPicture(jpeg).pixels), 3);
    }
    expectRefusal(writeJpeg(gradient(8, 8, 4)), kJpegError);
}

TEST_F(Codec, JpegMayHaveStrayBytesButNotMissingDataOrEndlessScans) {
    const Picture picture = gradient(32, 32);
    Bytes jpeg = writeJpeg(picture);
    const size_t scan = markerIn(jpeg, 0xda);
    // The scan header of three components takes 14 bytes with its marker, so offset 40 lies in the
    // coded data and the picture ends too early.
    expectRefusal(patched(jpeg, scan + 40, {0xff, 0xd9}), kJpegError);
    // libjpeg skips stray bytes between segments with a warning, which must not be taken for the
    // error above.
    jpeg.insert(jpeg.begin() + scan, 3, 0);
    expectToRead(jpeg, picture, 3);

    // A scan that gives no bits away can be repeated.
    jpeg = writeJpeg(gradient(8, 8, 1), true);
    jpeg.resize(markerIn(jpeg, 0xda));
    const Bytes blackDc{0xff, 0xda, 0, 8, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int scans = 1; scans <= 300; ++scans) {
        jpeg.insert(jpeg.end(), blackDc.begin(), blackDc.end());
        // The end marker goes on a copy because `jpeg` is still to grow. With 200 scans accepted
        // and 300 refused, the limit lies between.
        Bytes ended = jpeg;
        ended.insert(ended.end(), {0xff, 0xd9});
        if (scans == 200) expectToRead(ended, readPicture(ended), 3);
        if (scans == 300) expectRefusal(ended, kJpegError);
    }
}

TEST_F(Codec, JpegQualityIsLimitedAndChromaIsHalved) {
    const Image image = noiseImage(16, 16);
    const auto at = [&](int quality) { return writeData(image.get(), kNv12, kJpeg, quality); };
    EXPECT_EQ(at(150), at(100));
    EXPECT_EQ(at(-5), at(0));
    EXPECT_LT(at(50).size(), at(100).size());
    // Ten bytes of frame header precede the first component's id, and its sampling factors follow
    // at 11: 0x22 is luma sampled 2 across and 2 down.
    EXPECT_EQ(at(100).at(markerIn(at(100), 0xc0) + 11), 0x22);
}

TEST_F(Codec, PngReadsEveryColourFormButGrey) {
    const Picture picture = gradient(13, 11);
    for (const PngForm form : {PngForm::sixteenBits, PngForm::interlaced, PngForm::palette})
        expectToRead(writePng(picture, form), picture);
    for (const int channels : {1, 2}) expectRefusal(writePicture(gradient(4, 4, channels), kPng), "");
}

// libpng's own limit is a million pixels a side; the library's rule, 2^28 pixels, decides instead.
TEST_F(Codec, PngTakesASideOfMoreThanAMillionPixels) {
    const Picture rgb = gradient(1000002, 2);
    const Bytes png = output([&](auto... out) {
        return kelv_drv_image_process_rgb888_to_png_data(rgb.pixels.data(), rgb.width, rgb.height, out...,
                                                         90);
    });
    EXPECT_EQ(readPicture(png), rgb);
    expectToRead(png, rgb);

    const Image image = imageOf(rgb);
    Picture expected{rgb.width, rgb.height, 3, Bytes(rgb.pixels.size())};
    rgbConversion(kNv12).toPacked(image.get(), expected.pixels.data());
    EXPECT_EQ(readPicture(writeData(image.get(), kNv12, kPng)), expected);

    const Bytes small = writePicture(gradient(4, 4), kPng);
    // A wider side is libpng's to refuse on a 32-bit machine.
    expectRefusal(claiming(small, (1u << 28) + 2, 1),
                  "picture of 268435458 x 1 is larger than 268435456 pixels\n");
    expectRefusal(claiming(small, 2, 1u << 28), "picture of 2 x 268435456 is larger than 268435456 pixels\n");
    expectRefusal(claiming(small, 1000002, 4), "Not enough image data");
}

TEST_F(Codec, PngQualityPicksTheCompressionLevel) {
    const Picture picture = gradient(64, 64);
    // The stream's header tells levels 0 and 1, 2 to 5, 6 (the default) and 7 to 9 apart.
    for (const auto& [quality, group] :
         {std::pair(0, 0), {19, 0}, {20, 1}, {59, 1}, {60, 2}, {-1, 2}, {70, 3}, {500, 3}}) {
        const Bytes png = output([&](auto... out) {
            return kelv_drv_image_process_rgb888_to_png_data(picture.pixels.data(), 64, 64, out..., quality);
        });
        // The signature takes 8 bytes, the header chunk 25 and IDAT's length and name 8, so the
        // zlib header is at 41 and 42. The top two bits of its second byte give the level's group.
        // This holds only while IDAT comes straight after the header chunk.
        EXPECT_EQ(png.at(42) >> 6, group) << quality;
        EXPECT_EQ(readPicture(png), picture);
        EXPECT_EQ(std::memcmp(&png[png.size() - 8], "IEND", 4), 0);
    }
}

TEST_F(Codec, BmpIsWrittenByteForByte) {
    const Image image = blankImage(3, 2);
    std::ranges::copy(Bytes{1, 2, 3, 4, 5, 6}, image->mplane.virt[0]);
    // 128 is neutral chroma, so a pixel's three bytes all equal its luma.
    std::fill_n(image->mplane.virt[1], 3, 128);
    // The length is given because the literal contains zero bytes: 54 bytes of headers and two
    // rows of 9 padded to 12 make 78. The lower row comes first.
    const std::string_view expected(
        "BM\x4e\0\0\0\0\0\0\0\x36\0\0\0"
        "\x28\0\0\0\3\0\0\0\2\0\0\0\1\0\x18\0\0\0\0\0\x18\0\0\0"
        "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
        "\4\4\4\5\5\5\6\6\6\0\0\0"
        "\1\1\1\2\2\2\3\3\3\0\0\0",
        78);
    EXPECT_EQ(writeData(image.get(), kNv12, kBmp), Bytes(expected.begin(), expected.end()));
}

TEST_F(Codec, BmpHeadersAreNotTrusted) {
    const Bytes bmp = writePicture(gradient(5, 4), kBmp), withMasks = writePicture(gradient(5, 4, 4), kBmp);
    // Offset 30 is the compression field. At 0 the channel masks are no longer in force, and the
    // 32-bit pixels have to read the same.
    expectToRead(patched(withMasks, 30, {0}), gradient(5, 4));
    expectRefusal(patched(withMasks, 54, {0xff, 0, 0, 0}), "compressed bmp not support\n");
    expectRefusal(patched(bmp, 30, {1}), "compressed bmp not support\n");
    for (const uint8_t bits : {8, 16}) expectRefusal(patched(bmp, 28, {bits}), "");
    // As a signed number this is -4, BMP's way to store the top row first, and it is refused like
    // a height of 0.
    expectRefusal(patched(bmp, 22, {0xfc, 0xff, 0xff, 0xff}), "invalid bmp header\n");
    expectRefusal(patched(bmp, 22, {0}), "invalid bmp header\n");
    // The width is 0x40000001. Times 4 it is 2^32 + 4, which would pass as 4 pixels in 32 bits.
    expectRefusal(patched(bmp, 18, {1, 0, 0, 0x40}), "picture of 1073741825 x 4 is larger than");
    expectRefusal(patched(bmp, 10, {55}), "read bmp buf fail\n");
    // 2^32 - 16 plus the 64 bytes of pixels would wrap to 48 in 32 bits and look as if it fitted.
    expectRefusal(patched(bmp, 10, {0xf0, 0xff, 0xff, 0xff}), "read bmp buf fail\n");
    EXPECT_FAILS(readData(cutTo(bmp, 54)), "data_len < bmp info\n");
}

}  // namespace
}  // namespace kelv::test
