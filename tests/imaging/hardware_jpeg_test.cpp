/*
 * Checks that JPEG files and buffers decode through the simulated decoder into NV12 images that
 * match the encoded picture. Tests steer the simulator with forced plane sizes or failing calls,
 * then compare grids of pixel values or the logged message. The simulator's settings and counters
 * are shared by the whole process, so the fixture restores the sizes and checks that no decoder
 * stays open.
 */
#include <ctime>

#include "platform/sim/lombo_jpeg/decoder.h"
#include "tests/imaging/support.h"

namespace kelv::test {
namespace {

constexpr auto decodeFile = kelv_drv_image_hal_jpeg_file_yuv420sp_decode;

struct HardwareJpeg : ImagingTest {
    ~HardwareJpeg() override {
        // A forced plane size would otherwise carry over into the next test. This body runs before
        // the base fixture counts buffers and descriptors.
        for (const int plane : {0, 1}) sim::setDecoderPlaneSize(plane, std::nullopt);
        EXPECT_EQ(sim::openDecoderCount(), 0);
    }

    drv_image* decodeData() const {
        return kelv_drv_image_hal_jpeg_data_yuv420sp_decode(jpeg.data(), jpeg.size());
    }

    const Picture picture = gradient(20, 10);
    const Bytes jpeg = writePicture(picture, KELV_PICTURE_JPEG);
};

TEST_F(HardwareJpeg, DecodesAFileOrABufferToNv12) {
    const uint64_t start = std::time(nullptr);
    const int flushes = sim::callCount("kelv_drv_memory_flush");
    const Image image(decodeFile(saved(jpeg)));
    ASSERT_TRUE(image);
    // The counter runs on from earlier tests, so only the growth over this one decode counts.
    EXPECT_EQ(sim::callCount("kelv_drv_memory_flush"), flushes + 4);
    EXPECT_EQ(image->type, 1u);
    EXPECT_EQ(std::to_array(image->format), (Words{2, 0, 0}));
    // Dividing by 1000 brings the time to the whole seconds of std::time, and the upper bound
    // leaves one second of slack.
    EXPECT_GE(image->capture_time / 1000, start);
    EXPECT_LE(image->capture_time / 1000, std::time(nullptr) + 1ull);

    Bytes rgb(picture.pixels.size());
    kelv_drv_image_process_yuv420sp_to_rgb888(image.get(), rgb.data());
    EXPECT_LE(greatestDifference(rgb, picture.pixels), 8);
    EXPECT_EQ(take(decodeData()), gridsOf(image.get()));
}

TEST_F(HardwareJpeg, TakesTheDecodersPlaneSizesAsFarAsTheFrameHasRoom) {
    const Grids whole = take(decodeData());
    // This stands for a decoder that pads 10 rows to 16 and reports 320 bytes. The image must
    // still give 20 * 10 = 200 for Y and 100 for UV.
    sim::setDecoderPlaneSize(0, 20 * 16);
    const Image padded(decodeData());
    ASSERT_EQ(gridsOf(padded.get()), whole);
    EXPECT_EQ(std::to_array(padded->mplane.size), (Words{200, 100, 0}));

    // A size below the 100 bytes of room is taken as it is, while zero makes the decode fail.
    sim::setDecoderPlaneSize(1, 60);
    EXPECT_EQ(std::to_array(Image(decodeData())->mplane.size), (Words{200, 60, 0}));
    sim::setDecoderPlaneSize(1, 0);
    EXPECT_FAILS(decodeData(), "invalid data at plane 1\n");
}

TEST_F(HardwareJpeg, RefusesAPathThatItsBufferWouldCut) {
    std::string longest = saved(jpeg);
    // Repeated leading slashes name the same file, so the path grows to 1023 characters and still
    // opens. One more character must be refused.
    longest.insert(0, 1023 - longest.size(), '/');
    EXPECT_TRUE(Image(decodeFile(longest.c_str())));
    EXPECT_FAILS(decodeFile((longest + "2").c_str()), "jpeg_path is too long\n");
}

TEST_F(HardwareJpeg, ReleasesEverythingAfterEachFailure) {
    EXPECT_FAILS(decodeFile(nullptr), "invalid parameter: jpeg_path is NULL\n");
    EXPECT_FAILS(decodeFile("/app/none.jpg"), "file not exist: /app/none.jpg\n");
    EXPECT_FAILS(kelv_drv_image_hal_jpeg_data_yuv420sp_decode(jpeg.data(), 0), "jpeg_data or data_len\n");

    const struct {
        // A null dataCall means that the file and buffer paths fail at the same call.
        const char *fileCall, *dataCall, *message;
    } cases[] = {
        {"jpeg_fast_dec_init", nullptr, "jpeg decoder init failed\n"},
        {"jpeg_fast_read_file_header", "jpeg_fast_read_header", "read jpeg header failed\n"},
        {"jpeg_fast_dec_begin", "jpeg_fast_dec_data", "jpeg decode failed"},
        {"kelv_drv_memory_frame_create", nullptr, "convert dec data to image failed\n"},
        {"kelv_drv_capturer_frame_2_drv_image", nullptr, "kelv_drv_capturer_frame_2_drv_image failed\n"},
    };
    for (const auto& each : cases) {
        sim::failCall(each.fileCall);
        EXPECT_FAILS(decodeFile(saved(jpeg)), each.message);
        sim::failCall(each.dataCall ? each.dataCall : each.fileCall);
        EXPECT_FAILS(decodeData(), each.message);
    }
}

}  // namespace
}  // namespace kelv::test
