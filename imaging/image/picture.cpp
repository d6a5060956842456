// Picks the codec: by a picture's first bytes to read, by the caller's word to write.

#include <algorithm>
#include <string_view>

#include "imaging/image/codec.h"

namespace kelv::imaging {
namespace {

// More than the longest signature, which has 8 bytes. A picture shorter than this is reported as
// unknown, even if its signature would match.
constexpr int kSniffedBytes = 20;
// Passed for PNG in place of the caller's quality, which only JPEG uses.
constexpr int kDefaultPngQuality = -1;

// In the order of the picture types.
constexpr struct {
    // Built from a literal, the view ends at the first zero byte, so a signature that contains one
    // would need an explicit length.
    std::string_view signature;
    drv_image* (*readFile)(const char* path, uint32_t type);
    drv_image* (*readData)(const uint8_t* data, uint32_t length, uint32_t type);
} kFormats[] = {
    {"\xff\xd8", kelv_drv_image_process_jpeg_file_to_image, kelv_drv_image_process_jpeg_data_to_image},
    {"BM", kelv_drv_image_process_bmp_file_to_image, kelv_drv_image_process_bmp_data_to_image},
    {"\x89PNG\r\n\x1a\n", kelv_drv_image_process_png_file_to_image, kelv_drv_image_process_png_data_to_image},
};

// Looks at the file if there is a path, and at the data otherwise. The result is an index into
// kFormats, or KELV_PICTURE_UNKNOWN if nothing matches or too little can be read.
uint32_t kelv_drv_image_process_get_picture_type(const char* path, const uint8_t* data, uint32_t length) {
    char start[kSniffedBytes] = {};
    if (path) {
        const File file = openFile(path, "rbe");
        if (!file) {
            kelv_log(error, "open %s failed", path);
            return KELV_PICTURE_UNKNOWN;
        }
        const int count = static_cast<int>(std::fread(start, 1, kSniffedBytes, file.get()));
        if (count < kSniffedBytes) {
            kelv_log(error, "read file failed, count:%d, file_len:%d", count, kSniffedBytes);
            return KELV_PICTURE_UNKNOWN;
        }
    } else if (data && length >= kSniffedBytes) {
        std::copy_n(data, kSniffedBytes, start);
    } else {
        kelv_log(error, "%s\n", data ? "picture data error" : "param err");
        return KELV_PICTURE_UNKNOWN;
    }

    // The explicit length keeps zero bytes among the first 20 from cutting the view short.
    const std::string_view bytes(start, kSniffedBytes);
    // KELV_PICTURE_UNKNOWN doubles as the length of the table, so a new type needs its entry at
    // the matching position. For data that starts with "BM", entry 0 fails, entry 1 matches, and
    // the result is 1. Without a match the count stops at KELV_PICTURE_UNKNOWN.
    uint32_t type = 0;
    while (type < KELV_PICTURE_UNKNOWN && !bytes.starts_with(kFormats[type].signature)) ++type;
    return type;
}

// Fills in the physical address of each plane from its virtual one. A null image, from a reader
// that failed, passes through unchanged, so callers can wrap the reader's result directly.
drv_image* withPhysicalAddresses(drv_image* image) {
    for (int index = 0; image && index < image->mplane.count; ++index)
        image->mplane.phys[index] = kelv_drv_memory_virt2phys(image->mplane.virt[index]);
    return image;
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

drv_image* kelv_drv_image_process_picture_file_to_image(const char* path, uint32_t image_type) {
    if (!path) return FAIL("param err\n");
    // Opens and closes the file just to look at its start. The reader chosen below gets the path
    // and opens it afresh.
    const uint32_t type = kelv_drv_image_process_get_picture_type(path, nullptr, 0);
    if (type == KELV_PICTURE_UNKNOWN) return FAIL("unknow picture type\n");
    // The check above keeps the index within kFormats.
    return withPhysicalAddresses(kFormats[type].readFile(path, image_type));
}

drv_image* kelv_drv_image_process_picture_data_to_image(const uint8_t* data, uint32_t length,
                                                        uint32_t image_type) {
    if (!data || !length) return FAIL("param err\n");
    // Data of 1 to 19 bytes passes the check above but comes back as unknown from here.
    const uint32_t type = kelv_drv_image_process_get_picture_type(nullptr, data, length);
    if (type == KELV_PICTURE_UNKNOWN) return FAIL("unknow picture type\n");
    return withPhysicalAddresses(kFormats[type].readData(data, length, image_type));
}

int kelv_drv_image_process_image_to_picture_file(const drv_image* image, uint32_t image_type,
                                                 uint32_t picture_type, const char* path, int quality) {
    if (!image || !path) return FAIL("image_to_picture_file param err\n");
    // The caller's picture type alone decides the format; the extension of the path plays no part.
    switch (picture_type) {
        case KELV_PICTURE_JPEG:
            return kelv_drv_image_process_image_to_jpeg_file(image, image_type, path, quality);
        case KELV_PICTURE_BMP:
            return kelv_drv_image_process_image_to_bmp_file(image, image_type, path);
        case KELV_PICTURE_PNG:
            return kelv_drv_image_process_image_to_png_file(image, image_type, path, kDefaultPngQuality);
        case KELV_PICTURE_UNKNOWN:
            return FAIL("unknow picture type\n");
        // Numbers outside the known types fail without a message, while KELV_PICTURE_UNKNOWN is
        // logged.
        default:
            return -1;
    }
}

int kelv_drv_image_process_image_to_picture_data(const drv_image* image, uint32_t image_type,
                                                 uint32_t picture_type, int quality, uint8_t** out,
                                                 uint32_t* out_length) {
    // Checked here for all formats, so null result pointers are refused before an image is
    // converted.
    if (!image || !out || !out_length) return FAIL("image_to_picture_data param err\n");
    switch (picture_type) {
        // The encoders take their arguments in different orders: quality comes before the results
        // for JPEG and PNG, and BMP has none.
        case KELV_PICTURE_JPEG:
            return kelv_drv_image_process_image_to_jpeg_data(image, image_type, quality, out, out_length);
        case KELV_PICTURE_BMP:
            return kelv_drv_image_process_image_to_bmp_data(image, image_type, out, out_length);
        case KELV_PICTURE_PNG:
            return kelv_drv_image_process_image_to_png_data(image, image_type, kDefaultPngQuality, out,
                                                            out_length);
        case KELV_PICTURE_UNKNOWN:
            return FAIL("unknow picture type\n");
        default:
            return -1;
    }
}
