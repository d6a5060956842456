/*
 * Reads and writes uncompressed BMP pictures, with packed BGR, top row first, as the form between
 * the file's rows and a drv_image. Reading, from a file or from memory, fills a MaskedHeader, lets
 * isReadable judge it and only then uses its sizes to find the pixels; decode turns those into BGR
 * and hands them to toImage. Writing runs the other way: encode gets BGR from toPacked and builds
 * the whole BMP in one buffer, which is then written to a file or given to the caller. Nothing is
 * kept between calls.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/image/codec.h"

namespace kelv::imaging {
namespace {

constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;

// The file header and the info header, as they lie in the file.
struct [[gnu::packed]] Header {
    char type[2] = {'B', 'M'};
    uint32_t fileSize = 0;
    uint32_t reserved = 0;
    uint32_t pixelOffset = 54;

    uint32_t infoSize = 40;
    uint32_t width = 0;
    uint32_t height = 0;  // a negative one, for rows from the top down, is refused
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = kUncompressed;
    uint32_t imageSize = 0;
    uint32_t resolution[2] = {};
    uint32_t colours[2] = {};

    // Each row is filled up to a multiple of four bytes: five 24-bit pixels take 15 bytes, so the
    // stride is 16. The arithmetic is 32 bits wide, so a header that was read must pass isReadable
    // before this is used.
    uint32_t stride() const { return (width * (bitsPerPixel / 8) + 3) / 4 * 4; }
    uint32_t pixelBytes() const { return stride() * height; }
};

// The struct is copied to and from the file's bytes as it stands, so it may have no gaps, and the
// processor must store the low byte first as BMP does.
static_assert(sizeof(Header) == 54 && std::endian::native == std::endian::little);

// With the colour masks that follow when the compression is kBitFields.
struct [[gnu::packed]] MaskedHeader : Header {
    uint32_t red = 0, green = 0, blue = 0;
};

// Many writers state the usual layout of 32-bit pixels as bit fields.
bool isReadable(const char* caller, const MaskedHeader& header) {
    // bmp2bgr takes any depth other than 24 for 32 bits, so no third one may pass here.
    if (header.bitsPerPixel != 24 && header.bitsPerPixel != 32) return false;
    // These masks put blue in the lowest byte, then green, then red, which is the order bmp2bgr
    // copies. Masks that a short input did not fill are still zero and do not match.
    const bool usualFields = header.compression == kBitFields && header.red == 0xff0000 &&
                             header.green == 0xff00 && header.blue == 0xff;
    if (header.compression != kUncompressed && !usualFields)
        return FAIL_IN(caller, "compressed bmp not support\n");
    if (header.pixelOffset < sizeof(Header) || int32_t(header.width) <= 0 || int32_t(header.height) <= 0)
        return FAIL_IN(caller, "invalid bmp header\n");
    return fitsAnImage(caller, header.width, header.height);
}

// BMP stores the bottom row first, so the last stored row is the first one written to `bgr`. The
// fourth byte of a 32-bit pixel is dropped.
void bmp2bgr(const Header& header, const uint8_t* pixels, uint8_t* bgr) {
    const uint32_t width = header.width;
    for (uint32_t row = header.height; row-- > 0; bgr += 3 * width) {
        const uint8_t* from = pixels + header.stride() * row;
        if (header.bitsPerPixel == 24) {
            std::memcpy(bgr, from, 3 * width);
        } else {
            for (uint32_t x = 0; x < width; ++x) std::memcpy(bgr + 3 * x, from + 4 * x, 3);
        }
    }
}

void bgr2bmp(const Header& header, const uint8_t* bgr, uint8_t* bmp) {
    std::memcpy(bmp, &header, sizeof header);
    const uint32_t rowBytes = 3 * header.width;
    for (uint32_t row = header.height; row-- > 0; bgr += rowBytes) {
        uint8_t* to = bmp + sizeof header + header.stride() * row;
        // copy_n returns the end of the row's pixels, and the padding from there to the stride is
        // zeroed: one byte for a width of 5.
        std::fill(std::copy_n(bgr, rowBytes, to), to + header.stride(), 0);
    }
}

drv_image* decode(const char* caller, const Header& header, const uint8_t* pixels, uint32_t type) {
    const Packed picture{allocate(3 * header.width * header.height), header.width, header.height};
    if (!picture.pixels) return FAIL_IN(caller, "malloc bgr_buf fail\n");
    bmp2bgr(header, pixels, picture.pixels.get());
    return toImage(picture, Order::bgr, type);
}

// A 5 x 2 image has a stride of 16, so 32 bytes of pixels and a file of 86. `length` is set only
// on success.
Bytes encode(const char* caller, const drv_image& image, uint32_t type, uint32_t* length) {
    const Bytes bgr = toPacked(caller, image, type, Order::bgr);
    if (!bgr) return nullptr;
    Header header{.width = image.width, .height = image.height};
    header.imageSize = header.pixelBytes();
    header.fileSize = sizeof header + header.imageSize;
    Bytes bmp = allocate(header.fileSize);
    if (!bmp) return FAIL_IN(caller, "bmp_data malloc failed\n");
    bgr2bmp(header, bgr.get(), bmp.get());
    *length = header.fileSize;
    return bmp;
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

drv_image* kelv_drv_image_process_bmp_file_to_image(const char* path, uint32_t image_type) {
    if (!path) return FAIL("param err\n");
    const kelv::File file = openFile(path, "rbe");
    if (!file) return FAIL("fopen file failed\n");
    MaskedHeader header;
    // A one-pixel 24-bit file has 58 bytes, fewer than the 66 of MaskedHeader, so a short read
    // will do if the 54 of Header arrived.
    if (std::fread(&header, 1, sizeof header, file.get()) < sizeof(Header))
        return FAIL("read bmp buf fail\n");
    if (!isReadable(__func__, header)) return nullptr;

    const Bytes pixels = allocate(header.pixelBytes());
    if (!pixels) return FAIL("malloc bmp buf fail\n");
    // The read above may have run into the pixels, so the position is set anew.
    if (fseeko(file.get(), header.pixelOffset, SEEK_SET) != 0 ||
        std::fread(pixels.get(), header.pixelBytes(), 1, file.get()) != 1)
        return FAIL("read bmp buf fail\n");
    return decode(__func__, header, pixels.get(), image_type);
}

drv_image* kelv_drv_image_process_bmp_data_to_image(const uint8_t* data, uint32_t length,
                                                    uint32_t image_type) {
    if (!data || !length) return FAIL("param err\n");
    if (length <= sizeof(Header)) return FAIL("data_len < bmp info\n");
    MaskedHeader header;
    std::copy_n(data, std::min<size_t>(length, sizeof header), reinterpret_cast<uint8_t*>(&header));
    if (!isReadable(__func__, header)) return nullptr;
    // Added in 64 bits, because a large pixelOffset could make a 32-bit sum wrap to less than
    // `length`.
    if (uint64_t{header.pixelOffset} + header.pixelBytes() > length) return FAIL("read bmp buf fail\n");
    return decode(__func__, header, data + header.pixelOffset, image_type);
}

int kelv_drv_image_process_image_to_bmp_file(const drv_image* image, uint32_t image_type, const char* path) {
    if (!image || !path) return FAIL("image_to_bmp file param err\n");
    kelv::File file = openFile(path, "wbe");
    if (!file) return FAIL("open save_path %s failed\n", path);
    uint32_t length = 0;
    const Bytes bmp = encode(__func__, *image, image_type, &length);
    if (!bmp) return -1;
    if (std::fwrite(bmp.get(), length, 1, file.get()) != 1)
        return FAIL("write bmp file len err %u\n", length);
    return status(closeWritten(__func__, std::move(file), path));
}

// On success the caller owns the buffer in `*out`. If encoding fails, `*out` is null and
// `*out_length` is left as it was.
int kelv_drv_image_process_image_to_bmp_data(const drv_image* image, uint32_t image_type, uint8_t** out,
                                             uint32_t* out_length) {
    if (!image || !out || !out_length) return FAIL("image_to_bmp data param err\n");
    *out = encode(__func__, *image, image_type, out_length).release();
    return *out ? 0 : -1;
}
