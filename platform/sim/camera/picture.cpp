/*
 * Reads JPEG and PNG files into RGBA pictures, writes pictures as JPEG and draws QR codes. The
 * reader picks the decoder from the file's first byte, and both decoders check the size in the
 * header before they allocate pixels. libjpeg reports errors by a jump out of its calls, so the
 * code that uses it is split into runs that the jump may leave.
 */
#include "platform/sim/camera/picture.h"

#include <kelv/owners.h>

#include <jpeglib.h>
#include <png.h>
#include <qrcodegen.h>

#include <algorithm>
#include <csetjmp>

namespace kelv::sim {
namespace {

// Turns libjpeg's errors, and its warnings of damaged data, into a result.
template <class Codec>
struct Jpeg : Codec {
    // Codec() zeroes the libjpeg struct. The destructor relies on that when the struct was never
    // created, as in writeJpeg without a file: jpeg_destroy then finds no memory manager and does
    // nothing.
    Jpeg() : Codec() {
        this->err = jpeg_std_error(&errors_);
        this->client_data = &onError_;
        // libjpeg does not expect error_exit to return, so it jumps back to the setjmp in run.
        errors_.error_exit = [](j_common_ptr codec) {
            std::longjmp(*static_cast<std::jmp_buf*>(codec->client_data), 1);
        };
        errors_.output_message = errors_.error_exit;
    }
    ~Jpeg() { jpeg_destroy(reinterpret_cast<j_common_ptr>(this)); }

    // `calls` may hold no object with a destructor.
    template <class Calls>
    bool run(const Calls& calls) {
        // setjmp returns 0 at first and 1 after an error. The jump target lives just as long as
        // this call, so libjpeg calls that can fail belong inside a run.
        if (setjmp(onError_)) return false;
        calls();
        return true;
    }

private:
    jpeg_error_mgr errors_{};
    std::jmp_buf onError_;
};

std::optional<Picture> readJpeg(std::FILE* file) {
    Jpeg<jpeg_decompress_struct> jpeg;
    // The header is read in a run of its own because the picture needs its size, and the picture,
    // which has a destructor, must be made outside a run.
    const bool started = jpeg.run([&] {
        jpeg_create_decompress(&jpeg);
        jpeg_stdio_src(&jpeg, file);
        jpeg_read_header(&jpeg, TRUE);
    });
    if (!started || std::max(jpeg.image_width, jpeg.image_height) > Picture::kLongestSide)
        return std::nullopt;

    Picture picture(jpeg.image_width, jpeg.image_height);
    const bool read = jpeg.run([&] {
        // This must follow jpeg_read_header, which sets a default output format. Four bytes a
        // pixel let rows be decoded straight into the picture.
        jpeg.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&jpeg);
        for (int y = 0; y < picture.height; ++y) {
            uint8_t* row = picture.at(0, y);
            jpeg_read_scanlines(&jpeg, &row, 1);
        }
        jpeg_finish_decompress(&jpeg);
    });
    return read ? std::optional(std::move(picture)) : std::nullopt;
}

std::optional<Picture> readPng(std::FILE* file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const Owned<png_image, png_image_free> owner(&png);
    if (!png_image_begin_read_from_stdio(&png, file)) return std::nullopt;
    if (std::max(png.width, png.height) > Picture::kLongestSide) return std::nullopt;

    Picture picture(png.width, png.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&png, nullptr, picture.pixels.data(), 0, nullptr)) return std::nullopt;
    for (Rgba& pixel : picture.pixels) {  // as if printed on white paper
        const int opacity = std::exchange(pixel[3], 255);
        // The distance from white shrinks with the opacity: channel 100 at opacity 128 becomes 255
        // - 155 * 128 / 255 = 178. Alpha is already 255 here, so the loop leaves it alone.
        for (uint8_t& channel : pixel) channel = 255 - (255 - channel) * opacity / 255;
    }
    return picture;
}

}  // namespace

void Picture::fillSquare(int left, int top, int side, Rgba colour) {
    // Nothing is clipped, so the square must lie wholly inside the picture.
    for (int y = top; y < top + side; ++y) std::fill_n(&pixels[y * width + left], side, colour);
}

std::optional<Picture> readPicture(const char* path) {
    const File file(path ? std::fopen(path, "rb") : nullptr);
    if (!file) return std::nullopt;
    // A JPEG starts with the byte FF and a PNG does not. The byte is pushed back for the decoder;
    // an empty file gives EOF and is then refused as a PNG.
    const bool isJpeg = std::ungetc(std::fgetc(file.get()), file.get()) == 0xFF;
    return isJpeg ? readJpeg(file.get()) : readPng(file.get());
}

bool writeJpeg(const char* path, const Picture& picture) {
    const File file(path ? std::fopen(path, "wb") : nullptr);
    Jpeg<jpeg_compress_struct> jpeg;
    return file && jpeg.run([&] {
        jpeg_create_compress(&jpeg);
        jpeg_stdio_dest(&jpeg, file.get());
        jpeg.image_width = picture.width;
        jpeg.image_height = picture.height;
        jpeg.input_components = sizeof(Rgba);
        jpeg.in_color_space = JCS_EXT_RGBA;
        // The defaults depend on in_color_space and reset the quality, so this call stands between
        // the two.
        jpeg_set_defaults(&jpeg);
        jpeg_set_quality(&jpeg, 90, TRUE);
        jpeg_start_compress(&jpeg, TRUE);
        for (int y = 0; y < picture.height; ++y) {
            auto* row = const_cast<uint8_t*>(picture.at(0, y));
            jpeg_write_scanlines(&jpeg, &row, 1);
        }
        jpeg_finish_compress(&jpeg);
    });
}

std::optional<Picture> drawQrCode(std::string_view data) {
    constexpr int kSide = 600, kQuietModules = 4;
    std::array<uint8_t, qrcodegen_BUFFER_LEN_MAX> work{}, code{};
    // The encoder takes its input from the start of the buffer that it also uses as scratch space,
    // so the data must fit there.
    if (data.size() > work.size()) return std::nullopt;
    std::ranges::copy(data, work.begin());
    if (!qrcodegen_encodeBinary(work.data(), data.size(), code.data(), qrcodegen_Ecc_LOW,
                                qrcodegen_VERSION_MIN, qrcodegen_VERSION_MAX, qrcodegen_Mask_AUTO, true)) {
        return std::nullopt;
    }

    const int modules = qrcodegen_getSize(code.data());
    // Modules are whole pixels wide, and what is left over widens the margin. A code of 21 modules
    // gets step 600 / 29 = 20 and margin (600 - 420) / 2 = 90, more than the 80 of four modules.
    const int step = kSide / (modules + 2 * kQuietModules);
    const int margin = (kSide - modules * step) / 2;
    Picture picture(kSide, kSide, {255, 255, 255, 255});
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (qrcodegen_getModule(code.data(), x, y))
                picture.fillSquare(margin + x * step, margin + y * step, step, {0, 0, 0, 255});
        }
    }
    return picture;
}

}  // namespace kelv::sim
