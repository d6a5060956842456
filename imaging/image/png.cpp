/*
 * Turns PNGs, from a file or from memory, into images, and packed RGB rows into PNGs. The exported
 * functions check their arguments, then give decode() or encode() an `attach` callable that ties
 * libpng to the file or the memory state, so both kinds share one path. libpng leaves a failing
 * call by longjmp, so the work of Reader and Writer runs inside runsToEnd(). Decoding goes in a
 * fixed order: header, size check, transformations, pixel buffer, rows, conversion.
 */
#include <png.h>

#include <algorithm>
#include <cstring>

#include "imaging/image/codec.h"

namespace kelv::imaging {
namespace {

// libpng compares only the first two numbers with its own.
constexpr char kVersion[] = "1.6.38";
constexpr uint32_t kTooTall = 1 << 30;

// libpng refuses a side of more than a million pixels unless told otherwise. Up to its own greatest side,
// our rule for the size of an image decides instead, as it does for the other formats.
void liftSideLimits(png_structp png) { png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX); }

struct png_read_state {
    const uint8_t* data;
    uint32_t length;
    uint32_t offset = 0;
};

struct png_write_state {
    Bytes buffer;
    uint32_t written = 0;
};

void png_read_data_cb(png_structp png, png_bytep destination, size_t count) {
    auto& state = *static_cast<png_read_state*>(png_get_io_ptr(png));
    // `offset` never passes `length`, so the subtraction cannot wrap. With length 100 and offset
    // 96, a request for 8 bytes exceeds the 4 left, and png_error, which does not return, stops
    // before the copy.
    if (count > state.length - state.offset) png_error(png, "png_read_data_cb failed");
    std::memcpy(destination, state.data + state.offset, count);
    state.offset += count;
}

void png_write_data_cb(png_structp png, png_bytep source, size_t count) {
    auto& state = *static_cast<png_write_state*>(png_get_io_ptr(png));
    // The first call passes null, which realloc treats as malloc. If it fails, `buffer` still owns
    // the old block and frees it with the state.
    auto* grown = static_cast<uint8_t*>(std::realloc(state.buffer.get(), state.written + count));
    if (!grown) png_error(png, "Memory allocation failed");
    (void)state.buffer.release();
    // The old pointer was released first because realloc has already disposed of that block;
    // reset() would free it again.
    state.buffer.reset(grown);
    std::memcpy(grown + state.written, source, count);
    state.written += count;
}

struct Reader {
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }

    void readHeader() {
        // No ancillary chunk but tRNS bears on the pixels, and compressed ones can swell to gigabytes.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        liftSideLimits(png);
        png_read_info(png, info);
    }

    // Gives the number of passes over the rows.
    int prepareRows() {
        // Expansion turns palette entries into RGB and tRNS into an alpha channel, which the next
        // step drops; 16-bit samples become 8-bit. A colour picture thus ends at 3 bytes a pixel,
        // while a grey one stays grey.
        png_set_expand(png);
        png_set_strip_alpha(png);
        png_set_strip_16(png);
        const int passes = png_set_interlace_handling(png);
        // Must follow the transformations: from here on `info` describes the rows as delivered,
        // which the colour check in decode() relies on.
        png_read_update_info(png, info);
        return passes;
    }

    void readRows(const Packed& picture, int passes) {
        // An interlaced picture takes 7 passes, another takes 1. Later passes fill in pixels
        // between those of earlier ones, so the buffer must keep its contents from pass to pass.
        for (int pass = 0; pass < passes; ++pass) {
            for (uint32_t row = 0; row < picture.height; ++row)
                png_read_row(png, picture.pixels.get() + size_t{3} * picture.width * row, nullptr);
        }
        // Reads on to the end chunk, so data cut off after the last row fails as well.
        png_read_end(png, nullptr);
    }

    // Must stay above `info`, whose initialiser uses it. If it is null, `info` is null too and the
    // destructor has nothing to free.
    png_structp png = png_create_read_struct(kVersion, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
};

template <class AttachSource>
drv_image* decode(const char* caller, AttachSource attach, uint32_t type) {
    Reader reader;
    if (!reader.png) return FAIL_IN(caller, "png_create_read_struct failed\n");
    if (!reader.info) return FAIL_IN(caller, "png_create_info_struct failed\n");
    attach(reader.png);

    // A longjmp runs no destructors, so `reader` and `picture` live outside the lambdas and are
    // freed on return.
    if (!runsToEnd(png_jmpbuf(reader.png), [&] { reader.readHeader(); })) return nullptr;
    const uint32_t width = png_get_image_width(reader.png, reader.info);
    const uint32_t height = png_get_image_height(reader.png, reader.info);
    if (!fitsAnImage(caller, width, height)) return nullptr;
    int passes = 0;
    if (!runsToEnd(png_jmpbuf(reader.png), [&] { passes = reader.prepareRows(); })) return nullptr;
    if (png_get_color_type(reader.png, reader.info) != PNG_COLOR_TYPE_RGB) return nullptr;

    const Packed picture{allocate(size_t{3} * width * height), width, height};
    if (!picture.pixels) return FAIL_IN(caller, "malloc rgb_buf fail\n");
    if (!runsToEnd(png_jmpbuf(reader.png), [&] { reader.readRows(picture, passes); })) return nullptr;
    return toImage(picture, Order::rgb, type);
}

// 75 gives level 7, 5 gives 0 (no compression), and 100 gives 10, cut to zlib's highest, 9.
// Negatives need their own case: -5 / 10 is 0, not zlib's default of -1.
int compressionLevel(int quality) { return quality < 0 ? -1 : std::min(quality / 10, 9); }

struct Writer {
    ~Writer() { png_destroy_write_struct(&png, &info); }

    void write(const uint8_t* rgb, uint32_t width, uint32_t height, int quality) {
        if (height >= kTooTall) png_error(png, "Image is too tall to process in memory");
        png_set_compression_level(png, compressionLevel(quality));
        liftSideLimits(png);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The size checks precede png_write_info, which puts out the first bytes, so a refused
        // picture leaves nothing in the destination.
        if (!isUsableSize(width, height)) png_error(png, "Image is too large to process in memory");
        png_write_info(png, info);
        for (uint32_t row = 0; row < height; ++row) png_write_row(png, rgb + size_t{3} * width * row);
        png_write_end(png, info);
    }

    png_structp png = png_create_write_struct(kVersion, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
};

template <class AttachDestination>
bool encode(const char* caller, AttachDestination attach, const uint8_t* rgb, uint32_t width, uint32_t height,
            int quality) {
    Writer writer;
    if (!writer.png) return FAIL_IN(caller, "png_create_write_struct failed\n");
    if (!writer.info) return FAIL_IN(caller, "png_create_info_struct failed\n");
    attach(writer.png);
    return runsToEnd(png_jmpbuf(writer.png), [&] { writer.write(rgb, width, height, quality); });
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

drv_image* kelv_drv_image_process_png_file_to_image(const char* path, uint32_t image_type) {
    if (!path) return FAIL("param err\n");
    const kelv::File file = openFile(path, "rbe");
    if (!file) return FAIL("fopen file fail\n");
    const auto attach = [&](png_structp png) { png_init_io(png, file.get()); };
    return decode(__func__, attach, image_type);
}

drv_image* kelv_drv_image_process_png_data_to_image(const uint8_t* data, uint32_t length,
                                                    uint32_t image_type) {
    if (!data || !length) return FAIL("param err\n");
    png_read_state state{data, length};
    // libpng keeps the address of `state`, which must therefore outlive decode().
    const auto attach = [&](png_structp png) { png_set_read_fn(png, &state, png_read_data_cb); };
    return decode(__func__, attach, image_type);
}

int kelv_drv_image_process_rgb888_to_png_file(const char* path, const uint8_t* rgb, uint32_t width,
                                              uint32_t height, int quality) {
    if (!path || !rgb) return FAIL("save rgb888 to png file param err\n");
    kelv::File file = openFile(path, "wbe");
    if (!file) return FAIL("fopen %s failed\n", path);
    const auto attach = [&](png_structp png) { png_init_io(png, file.get()); };
    // Buffered bytes may fail to reach the file only at the close, so its result counts too; it is
    // skipped when encoding has failed.
    return status(encode(__func__, attach, rgb, width, height, quality) &&
                  closeWritten(__func__, std::move(file), path));
}

int kelv_drv_image_process_rgb888_to_png_data(const uint8_t* rgb, uint32_t width, uint32_t height,
                                              uint8_t** out, uint32_t* out_length, int quality) {
    if (!rgb || !out || !out_length) return FAIL("save rgb888 to png file param err\n");
    png_write_state state;
    // Without a flush function of ours, libpng would take the state for a FILE.
    const auto attach = [&](png_structp png) {
        png_set_write_fn(png, &state, png_write_data_cb, [](png_structp) {});
    };
    // On failure the outputs stay untouched and `state` frees the partial buffer.
    if (!encode(__func__, attach, rgb, width, height, quality)) return -1;
    *out = state.buffer.release();
    *out_length = state.written;
    return 0;
}

int kelv_drv_image_process_image_to_png_file(const drv_image* image, uint32_t image_type, const char* path,
                                             int quality) {
    if (!image || !path) return FAIL("image_to_png_file param err\n");
    const Bytes rgb = toPacked(__func__, *image, image_type, Order::rgb);
    if (!rgb) return -1;
    if (kelv_drv_image_process_rgb888_to_png_file(path, rgb.get(), image->width, image->height, quality) < 0)
        return FAIL("kelv_drv_image_process_rgb888_to_png_file failed\n");
    return 0;
}

int kelv_drv_image_process_image_to_png_data(const drv_image* image, uint32_t image_type, int quality,
                                             uint8_t** out, uint32_t* out_length) {
    // The output pointers are checked by the rgb888 function, after the conversion.
    if (!image) return FAIL("image_to_png data param err\n");
    const Bytes rgb = toPacked(__func__, *image, image_type, Order::rgb);
    if (!rgb) return -1;
    if (kelv_drv_image_process_rgb888_to_png_data(rgb.get(), image->width, image->height, out, out_length,
                                                  quality) < 0)
        return FAIL("kelv_drv_image_process_rgb888_to_png_data failed\n");
    return 0;
}
