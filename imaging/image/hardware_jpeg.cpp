// JPEG to NV12 on the SoC's decoder, whose output is copied into an image of our own.

#include <kelv/common.h>
#include <kelv/lombo_jpeg.h>

#include <algorithm>
#include <cstring>

#include "imaging/image/image.h"

namespace kelv::imaging {
namespace {

// NV12 has a luma plane and one plane of interleaved U, V pairs.
constexpr int kPlanes = 2;
// Counts the terminating zero, so the longest path accepted has 1023 bytes.
constexpr size_t kPathBufferSize = 1024;

using Decoder = Owned<jpeg_fast_decoder, jpeg_fast_dec_deinit>;

using decoded_picture = jpeg_fast_output;

// Frees the plane buffers but not the record itself, which is a local of the decode function.
// Clearing the record leaves null pointers, so a second call would free nothing.
void hal_jpeg_output_free(decoded_picture* picture) {
    for (int index = 0; index < kPlanes; ++index) {
        if (picture->virt[index]) kelv_drv_memory_free(picture->virt[index], 0);
    }
    *picture = {};
}

Image yuv420sp_data_to_image(const decoded_picture& picture) {
    kelv_frame* frame =
        kelv_drv_memory_frame_create(picture.width, picture.height, KELV_FRAME_PIXFMT_NV12, 1, 4096, 1);
    if (!frame) return FAIL("kelv_drv_memory_frame_create failed\n");
    Image image(kelv_drv_capturer_frame_2_drv_image(frame));
    if (!image) {
        // No image owns the frame yet, so it is destroyed by hand. After this point the owner of
        // the image does that on each early return.
        kelv_drv_memory_frame_destroy(frame);
        return FAIL("kelv_drv_capturer_frame_2_drv_image failed\n");
    }

    image->type = 1;
    image->width = picture.width;
    image->height = picture.height;
    std::ranges::copy(std::initializer_list<uint32_t>{JPEG_FAST_FORMAT_NV12, 0, 0}, image->format);
    image->capture_time = glue::log_now_ms();
    drv_mplane& planes = image->mplane;
    planes.count = kPlanes;
    for (int index = 0; index < kPlanes; ++index) {
        // The decoder may round a plane up to whole blocks. What the frame has no room for is not picture.
        planes.size[index] = std::min(planes.size[index], picture.size[index]);
        // The size was lowered first because image_process_mplane_set_data refuses more than the
        // plane's stated size. If the decoder gives 1920 x 1088 = 2088960 bytes of luma and the
        // frame states 2073600, the copy takes 2073600. The cast turns sizes of 2^31 and up
        // negative, so they are refused like 0.
        if (!picture.virt[index] || static_cast<int32_t>(picture.size[index]) <= 0 ||
            image_process_mplane_set_data(&planes, index, picture.virt[index], planes.size[index]) < 0)
            return FAIL("invalid data at plane %d\n", index);
        kelv_drv_memory_flush(planes.virt[index]);
    }
    return image;
}

// Takes over the decoder's plane buffers and frees them on success and failure alike. The image
// returned holds its own copy, and the caller must destroy it.
drv_image* takeOutput(const char* caller, decoded_picture& output) {
    const Owned<decoded_picture, hal_jpeg_output_free> picture(&output);
    for (int index = 0; index < kPlanes; ++index) {
        // Has to come before yuv420sp_data_to_image reads the planes.
        if (picture->virt[index]) kelv_drv_memory_flush(picture->virt[index]);
    }
    Image image = yuv420sp_data_to_image(*picture);
    if (!image) return FAIL_IN(caller, "convert dec data to image failed\n");
    return image.release();
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

drv_image* kelv_drv_image_hal_jpeg_file_yuv420sp_decode(const char* path) {
    if (!path) return FAIL("invalid parameter: jpeg_path is NULL\n");
    // Cut short, the path could name another file.
    if (std::strlen(path) >= kPathBufferSize) return FAIL("invalid parameter: jpeg_path is too long\n");
    // The length check above keeps the strcpy in bounds, terminating zero included.
    char name[kPathBufferSize] = {};
    std::strcpy(name, path);
    if (kelv_t58_fileops_file_exist(name) < 0) return FAIL("file not exist: %s\n", path);

    // Declared before the output, so it is shut down only after takeOutput has copied and freed
    // the planes.
    const Decoder decoder(jpeg_fast_dec_init());
    if (!decoder) return FAIL("jpeg decoder init failed\n");
    // The size starts at 0 and is filled in by the header read, which must therefore come before
    // jpeg_fast_dec_begin.
    jpeg_fast_input input{name, JPEG_FAST_FORMAT_NV12, JPEG_FAST_MODE_FILE, 0, 0};
    if (jpeg_fast_read_file_header(decoder.get(), name, &input.width, &input.height) < 0)
        return FAIL("read jpeg header failed\n");
    jpeg_fast_output output{};
    if (jpeg_fast_dec_begin(&input, &output, decoder.get()) < 0) return FAIL("jpeg decode failed\n");
    return takeOutput(__func__, output);
}

// Works like the file variant, but needs no input record: the size read from the header goes
// straight to the decode call.
drv_image* kelv_drv_image_hal_jpeg_data_yuv420sp_decode(const uint8_t* data, uint32_t length) {
    if (!data || !length) return FAIL("invalid parameter: jpeg_data or data_len\n");
    const Decoder decoder(jpeg_fast_dec_init());
    if (!decoder) return FAIL("jpeg decoder init failed\n");
    uint32_t width = 0, height = 0;
    if (jpeg_fast_read_header(decoder.get(), data, length, &width, &height) < 0)
        return FAIL("read jpeg header failed\n");
    jpeg_fast_output output{};
    if (jpeg_fast_dec_data(data, length, width, height, 0, &output, decoder.get()) < 0)
        return FAIL("jpeg decode failed (data mode)\n");
    return takeOutput(__func__, output);
}
