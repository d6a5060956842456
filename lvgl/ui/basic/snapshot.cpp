/*
 * Draws an LVGL object into a buffer and stores it on disk as raw pixels, BMP, PNG or JPEG.
 * takeSnapshot checks the size, lets LVGL render, dumps the buffer to the path, and then, for
 * 32-bit colour, lets one encoder write to the same path. The channel swap for PNG and JPEG
 * changes the buffer in place, so it has to follow the dump. BMP and JPEG are written through
 * Output, and an error inside libjpeg comes back by longjmp. The caller is not told of a failure.
 */
#include <kelv/owners.h>

#include <csetjmp>
#include <cstdio>

// clang-format off
#include <jpeglib.h>  // needs <cstdio>
// clang-format on

#include "lvgl/ui/basic/base_native.h"
#include "lvgl/ui/basic/tree.h"

// LVGL's copy of LodePNG; its header does not compile as C++.
extern "C" unsigned lodepng_encode32_file(const char* path, const unsigned char* rgba, unsigned width,
                                          unsigned height);

namespace kelv::ui {
namespace {

enum Format { kBmp, kPng, kJpeg };

// A new file in LVGL's file system.
class Output {
public:
    // file_ is declared before isOpen_, so it exists by the time this initialiser opens it.
    explicit Output(const char* path) : isOpen_(lv_fs_open(&file_, path, LV_FS_MODE_WR) == LV_FS_RES_OK) {}
    Output(const Output&) = delete;
    ~Output() {
        if (isOpen_) lv_fs_close(&file_);
    }

    explicit operator bool() const { return isOpen_; }

    // A short write counts as a failure too, as on a full disk.
    bool write(const void* data, uint32_t size) {
        uint32_t written = 0;
        return lv_fs_write(&file_, data, size, &written) == LV_FS_RES_OK && written == size;
    }

private:
    lv_fs_file_t file_;
    const bool isOpen_;
};

// Unpacked, the compiler would put two bytes of padding after type, and the header would take 16
// bytes instead of 14.
struct [[gnu::packed]] BmpFileHeader {
    uint16_t type = 0x4D42;
    uint32_t fileSize;
    uint32_t reserved = 0;
    // The pixels follow both headers directly: 14 + 40 = 54.
    uint32_t pixelOffset = 54;
};

struct BmpInfoHeader {
    uint32_t size = 40;
    uint32_t width;
    uint32_t height;
    uint16_t planes = 1;
    uint16_t bitsPerPixel;
    uint32_t compression = 0;
    uint32_t imageSize;
    uint32_t resolutionAndPalette[4] = {};
};

static_assert(sizeof(BmpFileHeader) == 14 && sizeof(BmpInfoHeader) == 40);

bool save_as_bmp_file(const uint8_t* pixels, uint32_t width, uint32_t height, uint16_t bitsPerPixel,
                      const char* path) {
    // The default argument is evaluated where the lambda is called, so the log shows the line of
    // the step that failed.
    const auto failed = [path](const char* what, int line = __builtin_LINE()) {
        _lv_log_add(LV_LOG_LEVEL_USER, "lvgl/ui/basic/snapshot", line, "save_as_bmp_file", "%s %s", what,
                    path);
        return false;
    };
    // BMP wants rows in multiples of four bytes. At 32 bits a pixel that holds for any width, as
    // 10 pixels make 40 bytes, so no padding is written.
    const uint32_t rowSize = width * bitsPerPixel / 8;
    const BmpFileHeader fileHeader{.fileSize = 54 + rowSize * height};
    const BmpInfoHeader info{
        .width = width, .height = height, .bitsPerPixel = bitsPerPixel, .imageSize = rowSize * height};

    Output file(path);
    if (!file) return failed("Can't create output file");
    if (!file.write(&fileHeader, sizeof fileHeader)) return failed("Can't write BMP File Head to");
    if (!file.write(&info, sizeof info)) return failed("Can't write BMP File Info Head to");
    // A BMP with a positive height starts with its bottom row. The test comes before the
    // decrement, so the rows run from height - 1 down to 0.
    for (uint32_t row = height; row--;) {
        if (!file.write(pixels + row * rowSize, rowSize)) return failed("Can't write date to BMP File");
    }
    return true;
}

// libjpeg's state, with its output going to a file in chunks.
struct JpegWriter : jpeg_compress_struct {
    // The base starts zeroed, so the destructor finds nothing to release where compress was never
    // called.
    explicit JpegWriter(Output& file) : jpeg_compress_struct{}, output(file) {
        err = jpeg_std_error(&errors);
        // libjpeg expects this handler not to return, and its default one ends the process.
        errors.error_exit = [](j_common_ptr self) { of(self).abandon(); };
        // Writes nothing, but points libjpeg at the empty chunk.
        destination.init_destination = [](j_compress_ptr self) { of(self).flush(0); };
        destination.empty_output_buffer = [](j_compress_ptr self) -> boolean {
            // libjpeg wants the whole buffer written here, whatever its free count says at that
            // moment.
            of(self).flush(sizeof chunk);
            return TRUE;
        };
        destination.term_destination = [](j_compress_ptr self) {
            // Only the used part of the last chunk goes out: with 1000 bytes free, 3096 of the
            // 4096.
            of(self).flush(sizeof chunk - self->dest->free_in_buffer);
        };
    }
    ~JpegWriter() { jpeg_destroy_compress(this); }

    static JpegWriter& of(void* self) { return *static_cast<JpegWriter*>(static_cast<j_compress_ptr>(self)); }

    [[noreturn]] void abandon() { std::longjmp(escape, 1); }

    void flush(size_t size) {
        if (!output.write(chunk, size)) abandon();
        destination.next_output_byte = chunk;
        destination.free_in_buffer = sizeof chunk;
    }

    // libjpeg leaves this frame by longjmp, so nothing in it has a destructor.
    void compress(int width, int height, int components, const uint8_t* pixels, JSAMPROW row) {
        jpeg_create_compress(this);
        // jpeg_create_compress clears the structure except for the error manager, so the
        // destination has to be set after it.
        dest = &destination;
        image_width = width;
        image_height = height;
        input_components = 3;
        in_color_space = JCS_RGB;
        jpeg_set_defaults(this);
        jpeg_set_quality(this, 100, TRUE);  // every quantiser is 1
        // The defaults halve the colour resolution both ways. A factor of 1 keeps it whole, and
        // has to be set after jpeg_set_defaults.
        comp_info[0].h_samp_factor = comp_info[0].v_samp_factor = 1;
        jpeg_start_compress(this, TRUE);
        while (next_scanline < image_height) {
            // Takes the first three bytes of each pixel and skips the rest, which drops alpha
            // where components is 4.
            for (int x = 0; x < width; ++x, pixels += components) std::copy_n(pixels, 3, row + 3 * x);
            jpeg_write_scanlines(this, &row, 1);
        }
        jpeg_finish_compress(this);
    }

    Output& output;
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf escape;
    JOCTET chunk[4096];
};

bool tje_encode_to_file(const char* path, int width, int height, int components, const uint8_t* pixels) {
    Output file(path);
    // The row belongs to this frame and not to compress, since a longjmp out of there would skip
    // its destructor.
    std::vector<JSAMPLE> row(width * 3);
    JpegWriter writer(file);
    if (!file) return false;
    // Gives 0 when first called and 1 when abandon jumps back here; the locals above are then
    // destroyed by the ordinary return.
    if (setjmp(writer.escape)) return false;
    writer.compress(width, height, components, pixels, row.data());
    return true;
}

// LVGL has blue first, as BMP does; the other two encoders want red first.
void data_pre_processing(std::span<uint8_t> pixels, int format) {
    if (format != kPng && format != kJpeg) return;
    // Four bytes make a pixel: 10, 20, 30, 255 becomes 30, 20, 10, 255.
    for (size_t offset = 0; offset < pixels.size(); offset += 4)
        std::swap(pixels[offset], pixels[offset + 2]);
}

// The size is only known after a layout, so while LVGL is building objects or laying out, no
// snapshot is taken.
bool fitsASnapshot(lv_obj_t* object) {
    if (mustNotLayOut()) return false;
    lv_obj_update_layout(object);
    // Shadows and the like reach beyond the object on both sides: a width of 100 with an extra
    // size of 5 needs 110.
    const int margins = 2 * _lv_obj_get_ext_draw_size(object);
    return isImageSize(lv_obj_get_width(object) + margins, lv_obj_get_height(object) + margins);
}

}  // namespace

void takeSnapshot(lv_obj_t* object, lv_img_cf_t colorFormat, const char* path, int format) {
    if (!fitsASnapshot(object)) return;
    std::vector<uint8_t> pixels(lv_snapshot_buf_size_needed(object, colorFormat));
    lv_img_dsc_t image;
    if (pixels.empty() ||
        lv_snapshot_take_to_buf(object, colorFormat, &image, pixels.data(), pixels.size()) != LV_RES_OK) {
        return;
    }
    // The handle's scope ends with this statement, before an encoder opens the path.
    if (const File dump{std::fopen(path, "wb+")}) std::fwrite(pixels.data(), 1, pixels.size(), dump.get());
    if (lv_img_cf_get_px_size(colorFormat) != 32) return;

    data_pre_processing(pixels, format);
    // The header's fields are bit-fields, to which pair's constructor cannot bind a reference; the
    // plus signs turn them into plain values.
    const auto [width, height] = std::pair<int, int>(+image.header.w, +image.header.h);
    if (format == kBmp) save_as_bmp_file(pixels.data(), width, height, 32, path);
    if (format == kPng) lodepng_encode32_file(path, pixels.data(), width, height);
    if (format == kJpeg) tje_encode_to_file(path, width, height, 4, pixels.data());
}

}  // namespace kelv::ui
