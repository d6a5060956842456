/*
 * Converts between JPEG and packed RGB with libjpeg, and between JPEG and images by way of that
 * RGB. A Session owns the libjpeg object and its error handler: an error inside run jumps out of
 * libjpeg, run returns false, and the destructor cleans up. The file and memory variants share one
 * decode and one encode routine and differ in the source or destination they attach. Buffers
 * handed to the caller come from the C heap and are the caller's to free.
 */
#include "imaging/image/codec.h"

#include <jpeglib.h>

// After jpeglib.h, whose configuration decides how the messages are numbered.
#include <jerror.h>

#include <algorithm>

namespace kelv::imaging {
namespace {

// Each scan of a progressive picture is a pass over all of it, and takes only a few bytes to ask for.
constexpr int kMaxScans = 256;

// libjpeg knows only the base part, through info->err. As that pointer always refers to an
// ErrorManager here, the handler can cast it back and find the jump target.
struct ErrorManager : jpeg_error_mgr {
    std::jmp_buf onError;
};

// libjpeg expects its error handler not to return. The jump skips the frames in between without
// running destructors, so work passed to Session::run must keep owning objects outside itself.
[[noreturn]] void jpeg_error_exit(j_common_ptr info) {
    info->err->output_message(info);
    std::longjmp(static_cast<ErrorManager*>(info->err)->onError, 1);
}

// libjpeg only warns about missing or damaged data, and makes up the pixels. What is let through here are the
// quirks of real cameras, which cost no pixel.
void failOnDamage(j_common_ptr info, int level) {
    // This replaces libjpeg's emit_message. Warnings arrive with a level of -1 and trace messages
    // with 0 or more, so the latter are dropped without output.
    const int code = info->err->msg_code;
    const bool harmless = code == JWRN_EXTRANEOUS_DATA || code == JWRN_NOT_SEQUENTIAL ||
                          code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM;
    if (level < 0 && !harmless) jpeg_error_exit(info);
}

// libjpeg calls this as it works through the picture, which lets it stop in the middle of a long
// decode. Scan 256 still passes, and scan 257 ends it. The cast holds because only decode attaches
// this monitor.
void limitScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        ERREXIT(info, JERR_BAD_SCAN_SCRIPT);
}

// libjpeg's own memory may run short, for the coefficients of a large progressive picture for one, and it has
// no backing store to fall back on.
bool outOfMemory(const jpeg_error_mgr& errors) {
    // The code of the last message stays in the error manager after the jump, so this can be asked
    // once run has returned false.
    return errors.msg_code == JERR_OUT_OF_MEMORY || errors.msg_code == JERR_NO_BACKING_STORE;
}

// A compression or decompression object whose errors end `run`, and not the process.
template <class Info>
struct Session {
    // jpeg_std_error fills in the whole manager, so our two handlers must be set after it. Setting
    // info.err before the object is created lets errors during creation reach them too.
    Session() {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = jpeg_error_exit;
        errors.emit_message = failOnDamage;
    }
    // A copy would keep info.err pointing at the error manager of the original.
    Session(const Session&) = delete;
    // Also fine if creation never ran or failed early: info starts zeroed, and jpeg_destroy skips
    // an object that has no memory manager.
    ~Session() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&info)); }

    // True means that the work returned, not that it did everything: decode leaves its work early
    // and tells the reason through variables of its own.
    template <class Work>
    bool run(Work work) {
        return runsToEnd(errors.onError, work);
    }

    Info info{};
    ErrorManager errors{};
};

// Writes the three results only on success. Otherwise the caller's variables stay as they were and
// there is nothing to free.
template <class AttachSource>
int decode(const char* caller, AttachSource attach, uint32_t* width, uint32_t* height, uint8_t** rgb) {
    Session<jpeg_decompress_struct> session;
    jpeg_decompress_struct& info = session.info;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = limitScans;
    // Lives outside the work below, so that the pixels are still freed when an error jumps out of
    // it.
    Bytes pixels;
    bool fits = true;

    const bool decoded = session.run([&] {
        jpeg_create_decompress(&info);
        // Creating the object zeroes everything in it but the error handler and client data, so
        // the monitor can only be attached afterwards.
        info.progress = &progress;
        attach(&info);
        jpeg_read_header(&info, TRUE);
        // Checked before libjpeg sets up decompression and before the pixel buffer is sized from
        // what the header claims.
        fits = fitsAnImage(caller, info.image_width, info.image_height);
        if (!fits) return;
        info.out_color_space = JCS_RGB;  // libjpeg makes it of grey too, and refuses to of CMYK
        jpeg_start_decompress(&info);

        const size_t rowBytes = 3 * info.output_width;
        pixels = allocate(rowBytes * info.output_height);
        if (!pixels) return;
        // libjpeg advances output_scanline itself, and the row address is derived from it. At 640
        // pixels a row has 1920 bytes, so row 2 starts at byte 3840.
        while (info.output_scanline < info.output_height) {
            uint8_t* row = pixels.get() + rowBytes * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Reads on to the end marker. If the data stops short of it, libjpeg warns, and
        // failOnDamage turns that into a failure even though the rows are all there.
        jpeg_finish_decompress(&info);
    });
    // No message here, as fitsAnImage was given the caller's name to report under.
    if (!fits) return -1;
    // Memory can run out in two ways: our own allocation, where the work returns normally without
    // pixels, or libjpeg's, where it ends in an error.
    if (decoded ? !pixels : outOfMemory(session.errors))
        return FAIL_IN(caller, "Failed to allocate memory\n");
    if (!decoded) return FAIL_IN(caller, "解析JPEG文件出错\n");
    *width = info.output_width;
    *height = info.output_height;
    *rgb = pixels.release();
    return 0;
}

struct Encoder : Session<jpeg_compress_struct> {
    template <class AttachDestination>
    bool encode(AttachDestination attach, const uint8_t* rgb, uint32_t width, uint32_t height, int quality) {
        return run([&] {
            jpeg_create_compress(&info);
            attach(&info);
            info.image_width = width;
            info.image_height = height;
            info.input_components = 3;
            info.in_color_space = JCS_RGB;
            jpeg_set_defaults(&info);
            // Must follow jpeg_set_defaults, which fills in comp_info. Luma at 2 x 2 against
            // chroma at 1 x 1 halves chroma both ways: 16 x 16 pixels take four blocks of luma and
            // one of each chroma.
            info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 2;
            // A quality of 150 becomes 100, and -5 becomes 0. TRUE keeps the quantization tables
            // within the 8 bits of baseline JPEG.
            jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
            // Raised as a libjpeg error so that a bad size ends run like other failures. Sizes
            // that are too large take this path too, despite the code's name.
            if (!isUsableSize(width, height)) ERREXIT(&info, JERR_EMPTY_IMAGE);

            jpeg_start_compress(&info, TRUE);
            while (info.next_scanline < height) {
                // libjpeg's row type is not const, though compression only reads the rows.
                // Starting from size_t{3} keeps the whole product in size_t.
                auto* row = const_cast<uint8_t*>(rgb) + size_t{3} * width * info.next_scanline;
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
        });
    }
};

template <class Decode>
drv_image* decodeToImage(const char* caller, uint32_t type, Decode decodeToRgb) {
    Packed picture;
    uint8_t* rgb = nullptr;
    if (decodeToRgb(&picture.width, &picture.height, &rgb) < 0)
        return FAIL_IN(caller, "jpeg_to_rgb failed\n");
    // From here the picture owns the pixels and frees them when this function returns, whether or
    // not toImage succeeds.
    picture.pixels.reset(rgb);
    return toImage(picture, Order::rgb, type);
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

int kelv_drv_image_process_jpeg_file_to_rgb888(const char* path, uint32_t* width, uint32_t* height,
                                               uint8_t** rgb) {
    if (!path || !width || !height || !rgb) return FAIL("jpeg_file_to_rgb888 param err\n");
    // Must stay open until decode returns, since libjpeg reads from it as it goes.
    const kelv::File file = openFile(path, "rbe");
    if (!file) return FAIL("can't open %s\n", path);
    const auto attach = [&](j_decompress_ptr info) { jpeg_stdio_src(info, file.get()); };
    return decode(__func__, attach, width, height, rgb);
}

int kelv_drv_image_process_jpeg_data_to_rgb888(const uint8_t* data, uint32_t length, uint32_t* width,
                                               uint32_t* height, uint8_t** rgb) {
    if (!data || !length || !width || !height || !rgb) return FAIL("jpeg_data_to_rgb888 param err\n");
    // libjpeg reads straight from the caller's bytes without copying them, so they must stay in
    // place during the decode.
    const auto attach = [&](j_decompress_ptr info) {
        jpeg_mem_src(info, const_cast<uint8_t*>(data), length);
    };
    return decode(__func__, attach, width, height, rgb);
}

int kelv_drv_image_process_rgb888_to_jpeg_file(const char* path, const uint8_t* rgb, uint32_t width,
                                               uint32_t height, int quality) {
    if (!path || !rgb) return FAIL("save rgb888 to jpeg param err\n");
    kelv::File file = openFile(path, "wbe");
    if (!file) return FAIL("fopen %s failed\n", path);
    const auto attach = [&](j_compress_ptr info) { jpeg_stdio_dest(info, file.get()); };
    if (!Encoder().encode(attach, rgb, width, height, quality)) return FAIL("write %s failed\n", path);
    // Closing counts towards the result, so a completed encode alone is not yet success.
    return status(closeWritten(__func__, std::move(file), path));
}

int kelv_drv_image_process_rgb888_to_jpeg_data(const uint8_t* rgb, uint32_t width, uint32_t height,
                                               uint8_t** out, uint32_t* out_length, int quality) {
    if (!rgb || !out || !out_length) return FAIL("rgb888 to jpeg data param err\n");
    uint8_t* buffer = nullptr;
    unsigned long length = 0;
    // Named, unlike the encoder in the file variant, because the failure path still needs its
    // destination after encode has returned.
    Encoder encoder;
    // Starting from a null buffer, libjpeg allocates one and replaces it as the output grows. It
    // stores the final address and length in these two variables when the destination is
    // terminated.
    const auto attach = [&](j_compress_ptr info) { jpeg_mem_dest(info, &buffer, &length); };
    // A buffer that is not null shows that jpeg_mem_dest has run, so info.dest is set and may be
    // called.
    if (!encoder.encode(attach, rgb, width, height, quality)) {
        // Only this tells where the buffer has moved to as it grew.
        if (buffer) encoder.info.dest->term_destination(&encoder.info);
        std::free(buffer);
        return FAIL("jpeg encode failed\n");
    }
    *out = buffer;
    *out_length = length;
    return 0;
}

drv_image* kelv_drv_image_process_jpeg_file_to_image(const char* path, uint32_t image_type) {
    if (!path) return FAIL("param err\n");
    // The lambda binds the source, and decodeToImage supplies the three result pointers.
    return decodeToImage(__func__, image_type, [&](auto... results) {
        return kelv_drv_image_process_jpeg_file_to_rgb888(path, results...);
    });
}

drv_image* kelv_drv_image_process_jpeg_data_to_image(const uint8_t* data, uint32_t length,
                                                     uint32_t image_type) {
    if (!data || !length) return FAIL("param err\n");
    return decodeToImage(__func__, image_type, [&](auto... results) {
        return kelv_drv_image_process_jpeg_data_to_rgb888(data, length, results...);
    });
}

int kelv_drv_image_process_image_to_jpeg_file(const drv_image* image, uint32_t image_type, const char* path,
                                              int quality) {
    if (!image || !path) return FAIL("image_to_jpeg param err\n");
    // The name to log failures under depends on the image type; types other than these two use
    // this function's own name.
    const char* const step = image_type == KELV_IMAGE_I420   ? "image_process_yuv420p_to_jpeg_file"
                             : image_type == KELV_IMAGE_NV12 ? "image_process_yuv420sp_to_jpeg_file"
                                                             : __func__;
    const Bytes rgb = toPacked(step, *image, image_type, Order::rgb);
    if (!rgb) return -1;
    if (kelv_drv_image_process_rgb888_to_jpeg_file(path, rgb.get(), image->width, image->height, quality) < 0)
        return FAIL_IN(step, "kelv_drv_image_process_rgb888_to_jpeg_file failed\n");
    return 0;
}

int kelv_drv_image_process_image_to_jpeg_data(const drv_image* image, uint32_t image_type, int quality,
                                              uint8_t** out, uint32_t* out_length) {
    if (!image) return FAIL("image_to_jpeg param err\n");
    const char* const step = image_type == KELV_IMAGE_I420   ? "image_process_yuv420p_to_jpeg_data"
                             : image_type == KELV_IMAGE_NV12 ? "image_process_yuv420sp_to_jpeg_data"
                                                             : __func__;
    const Bytes rgb = toPacked(step, *image, image_type, Order::rgb);
    if (!rgb) return -1;
    // Null result pointers are refused in this call, after the conversion to RGB has been done.
    if (kelv_drv_image_process_rgb888_to_jpeg_data(rgb.get(), image->width, image->height, out, out_length,
                                                   quality) < 0)
        return FAIL_IN(step, "kelv_drv_image_process_rgb888_to_jpeg_data failed\n");
    return 0;
}
