/*
 * Makes random images, synthetic pictures and encoded files for the tests, and reads files back as
 * RGB. Pixels are packed without padding between rows, so a row starts at y * width * channels,
 * and the writers rely on this. The stb and libpng writers both grow a byte vector through one
 * callback, while libjpeg fills a buffer of its own that is copied out. Files with a false size
 * are made by patching a finished file, after which a PNG also needs its checksums renewed.
 */
#include "tests/imaging/pictures.h"

#include <jpeglib.h>
#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace kelv::test {
namespace {

// An encoder may call this many times for one file, so it adds to the vector behind the pointer
// and never replaces what is there.
void append(void* file, void* data, int size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::copy_n(bytes, size, std::back_inserter(*static_cast<Bytes*>(file)));
}

}  // namespace

Bytes noise(size_t size) {
    // The default seed gives a thread the same sequence in every run, while successive calls go on
    // along it and so differ.
    static thread_local std::minstd_rand random;
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = random() >> 8;
    return bytes;
}

Image blankImage(uint32_t width, uint32_t height, uint32_t type) {
    // Any type other than NV12 gives an I420 frame.
    const kelv_frame_pixfmt pixfmt =
        type == KELV_IMAGE_NV12 ? KELV_FRAME_PIXFMT_NV12 : KELV_FRAME_PIXFMT_I420;
    return Image(
        kelv_drv_capturer_frame_2_drv_image(kelv_drv_memory_frame_create(width, height, pixfmt, 1, 4096, 1)));
}

Image noiseImage(uint32_t width, uint32_t height, uint32_t type) {
    Image image = blankImage(width, height, type);
    const drv_mplane& planes = image->mplane;
    // Going by the plane count and sizes fills the two planes of NV12 and the three of I420 alike.
    for (int index = 0; index < planes.count; ++index)
        std::ranges::copy(noise(planes.size[index]), planes.virt[index]);
    return image;
}

Picture gradient(int width, int height, int channels) {
    Picture picture{width, height, channels};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At x = 19, y = 9 the first three are 97, 173 and 118. Values wrap as they become
            // bytes, so three channels stay smooth only up to 72 by 67, and the fourth wraps from
            // x = 52.
            const int values[] = {40 + 3 * x, 200 - 3 * y, 90 + x + y, 255 - 5 * x};
            picture.pixels.insert(picture.pixels.end(), values, values + channels);
        }
    }
    return picture;
}

Picture readPicture(std::span<const uint8_t> file) {
    Picture picture;
    // The last argument makes stb convert any file to three channels, which matches the default of
    // Picture.
    const Owned<uint8_t, stbi_image_free> pixels(
        stbi_load_from_memory(file.data(), file.size(), &picture.width, &picture.height, nullptr, 3));
    if (!pixels) return {};
    picture.pixels.assign(pixels.get(), pixels.get() + 3 * picture.width * picture.height);
    return picture;
}

Bytes writePicture(const Picture& picture, uint32_t pictureType) {
    const auto& [width, height, channels, pixels] = picture;
    Bytes file;
    if (pictureType == KELV_PICTURE_JPEG) {
        stbi_write_jpg_to_func(append, &file, width, height, channels, pixels.data(), 100);
    } else if (pictureType == KELV_PICTURE_BMP) {
        stbi_write_bmp_to_func(append, &file, width, height, channels, pixels.data());
    } else {
        stbi_write_png_to_func(append, &file, width, height, channels, pixels.data(), 0);
    }
    return file;
}

Bytes writeJpeg(const Picture& picture, bool progressive) {
    jpeg_error_mgr errors;
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    uint8_t* buffer = nullptr;
    unsigned long length = 0;
    // With a null buffer libjpeg allocates the memory itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = picture.channels;
    info.in_color_space = picture.channels == 1 ? JCS_GRAYSCALE : picture.channels == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the colour space set above, and they would overwrite the quality and
    // progression if they came after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < picture.height; ++y) {
        // libjpeg asks for a mutable row but only reads it when compressing.
        auto* row = const_cast<uint8_t*>(&picture.pixels[y * picture.width * picture.channels]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not free the buffer. The returned vector copies it before
    // this owner goes.
    const Malloced<uint8_t> owner(buffer);
    return {buffer, buffer + length};
}

Bytes writePng(const Picture& rgb, PngForm form) {
    Bytes file, samples = rgb.pixels;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp self, png_bytep data, size_t size) { append(png_get_io_ptr(self), data, size); },
        nullptr);
    png_set_IHDR(png, info, rgb.width, rgb.height, form == PngForm::sixteenBits ? 16 : 8,
                 form == PngForm::palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 form == PngForm::interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, 0, 0);
    if (form == PngForm::sixteenBits) {
        samples.clear();
        // PNG stores the high byte first, so 200 becomes 0xc840, and a reader that keeps the high
        // byte gets 200 back.
        for (const uint8_t sample : rgb.pixels) samples.insert(samples.end(), {sample, 0x40});
    } else if (form == PngForm::palette) {  // an entry for each pixel, the first one transparent
        // Pixel i has index i, which limits the picture to the 256 entries of a palette. The first
        // index, 0, serves below as the alpha of entry 0 as well.
        samples.resize(rgb.width * rgb.height);
        std::iota(samples.begin(), samples.end(), 0);
        png_set_PLTE(png, info, reinterpret_cast<const png_color*>(rgb.pixels.data()), samples.size());
        png_set_tRNS(png, info, samples.data(), 1, nullptr);
    }
    std::vector<uint8_t*> rows;
    // The division gives the row length of each form: for 20 by 10 pixels, 60 bytes at eight bits,
    // 120 at sixteen and 20 with a palette. The rows point into samples, which must not be resized
    // before the write.
    for (int y = 0; y < rgb.height; ++y) rows.push_back(&samples[samples.size() / rgb.height * y]);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

void mendPngChecksums(Bytes& png) {
    // Chunks follow the 8-byte signature, each with 12 bytes around its data: length, type and
    // checksum.
    for (size_t chunk = 8; chunk + 12 <= png.size();) {
        const uint32_t length = png_get_uint_32(&png[chunk]);
        // Subtracting cannot wrap, since the loop ensures 12 bytes, whereas adding to a huge
        // length could. A chunk that runs past the end stops the walk.
        if (length > png.size() - chunk - 12) return;
        // The checksum covers the type and the data but not the length field, hence 4 + length
        // bytes from offset 4.
        png_save_uint_32(&png[chunk + 8 + length], crc32(0, &png[chunk + 4], 4 + length));
        chunk += 12 + length;
    }
}

Bytes claiming(Bytes picture, uint32_t width, uint32_t height) {
    // Writing 300 in two big-endian bytes puts 0x2c at the second place and 0x01 at the first.
    // Higher bits that do not fit are dropped.
    const auto place = [&](size_t at, int bytes, uint32_t value, bool bigEndian) {
        for (int i = 0; i < bytes; ++i) picture.at(at + (bigEndian ? bytes - 1 - i : i)) = value >> 8 * i;
    };
    if (picture[0] == 0xff) {
        size_t frame = 2;
        // Looks for a baseline or progressive frame header. Its marker, length and precision take
        // 5 bytes, then come height and width. Without one, at() throws.
        while (picture.at(frame) != 0xff || (picture.at(frame + 1) != 0xc0 && picture.at(frame + 1) != 0xc2))
            ++frame;
        place(frame + 5, 2, height, true);
        place(frame + 7, 2, width, true);
    } else if (picture[0] == 'B') {
        place(18, 4, width, false);
        place(22, 4, height, false);
    } else {
        // The signature and the length and type of the first chunk take 16 bytes.
        place(16, 4, width, true);
        place(20, 4, height, true);
        mendPngChecksums(picture);
    }
    return picture;
}

}  // namespace kelv::test
