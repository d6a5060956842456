/*
 * Reads picture files through LVGL's file system, either the header alone or the pixels with it.
 * readAs() picks the PNG or the binary reader by the extension and gives it an Input, which checks
 * each read against the size found on opening. The full readers apply the same header checks as
 * the header-only ones before they take any pixels. PNG data is decoded and reordered for LVGL,
 * while binary data is used as stored. A file that fails a check gives nullopt.
 */
#include "lvgl/ui/image/picture.h"

#include <endian.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "lvgl/ui/basic/limits.h"

// LVGL's copy of LodePNG; its header does not compile as C++. It works in LVGL's pool, and fails cleanly on a
// file that inflates to more than that.
extern "C" unsigned lodepng_decode32(unsigned char** rgba, unsigned* width, unsigned* height,
                                     const unsigned char* file, size_t size);

namespace kelv::ui {
namespace {

// Room for the largest picture, stored without compression.
constexpr uint32_t kMaxFileSize = 20 << 20;

// A file in LVGL's file system. One that cannot be read, or is too large, is empty.
class Input {
public:
    explicit Input(const char* path) : isOpen_(lv_fs_open(&file_, path, LV_FS_MODE_RD) == LV_FS_RES_OK) {
        if (!isOpen_) return;
        lv_fs_seek(&file_, 0, LV_FS_SEEK_END);
        // With a size of 0, read() refuses the header, and so the readers need no separate check
        // for a failed opening.
        if (lv_fs_tell(&file_, &size_) != LV_FS_RES_OK || size_ > kMaxFileSize) size_ = 0;
    }
    // A copy would close the same file a second time.
    Input(const Input&) = delete;
    ~Input() {
        if (isOpen_) lv_fs_close(&file_);
    }

    uint32_t size() const { return size_; }

    bool read(uint32_t offset, void* data, uint32_t count) {
        uint32_t done = 0;
        // Seeks each time, since opening leaves the position at the end of the file. A read that
        // delivers fewer bytes than asked counts as failed.
        return offset + count <= size_ && lv_fs_seek(&file_, offset, LV_FS_SEEK_SET) == LV_FS_RES_OK &&
               lv_fs_read(&file_, data, count, &done) == LV_FS_RES_OK && done == count;
    }

private:
    // Must stay ahead of isOpen_, whose initialiser opens this file: members are initialised in
    // the order of their declaration.
    lv_fs_file_t file_;
    const bool isOpen_;
    uint32_t size_ = 0;
};

// `start` must hold at least kPngHeaderSize bytes, which both callers make sure of.
std::optional<lv_img_header_t> pngHeader(const void* start) {
    // The explicit length is needed because the text contains zero bytes.
    constexpr std::string_view kOpening("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    uint32_t size[2];
    std::memcpy(size, static_cast<const char*>(start) + kOpening.size(), sizeof size);
    // PNG stores its numbers with the high byte first: 00 00 01 40 is a width of 320.
    const uint32_t width = be32toh(size[0]);
    const uint32_t height = be32toh(size[1]);
    // The size is checked while it still has 32 bits, as the fields of LVGL's header are narrower
    // and would cut it.
    if (std::memcmp(start, kOpening.data(), kOpening.size()) || !isImageSize(width, height))
        return std::nullopt;
    return lv_img_header_t{LV_IMG_CF_TRUE_COLOR_ALPHA, 0, 0, width, height};
}

// 16 bytes of fixed opening, then width and height of 4 bytes each.
constexpr uint32_t kPngHeaderSize = 24;

std::optional<lv_img_header_t> readPngHeader(Input& file) {
    char start[kPngHeaderSize];
    return file.read(0, start, sizeof start) ? pngHeader(start) : std::nullopt;
}

std::optional<Picture> readPng(Input& file) {
    std::vector<uint8_t> bytes(file.size());
    if (bytes.size() < kPngHeaderSize || !file.read(0, bytes.data(), bytes.size())) return std::nullopt;
    const auto header = pngHeader(bytes.data());
    if (!header) return std::nullopt;

    uint8_t* rgba = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    const unsigned error = lodepng_decode32(&rgba, &width, &height, bytes.data(), bytes.size());
    // Takes the buffer before the error is looked at, so that it goes back to LVGL's pool on
    // either path.
    const std::unique_ptr<void, decltype(&lv_mem_free)> owner(rgba, lv_mem_free);
    if (error) return std::nullopt;

    bytes.assign(rgba, rgba + width * height * 4);
    // LodePNG writes red, green, blue, alpha, and LVGL wants blue first: {1, 2, 3, 255} becomes
    // {3, 2, 1, 255}.
    for (size_t red = 0; red < bytes.size(); red += 4) std::swap(bytes[red], bytes[red + 2]);
    return Picture{*header, std::move(bytes)};
}

// 0 for a format that LVGL cannot draw.
uint32_t dataSize(const lv_img_header_t& header) {
    const uint32_t bits = lv_img_cf_get_px_size(header.cf);
    const bool isIndexed = header.cf >= LV_IMG_CF_INDEXED_1BIT && header.cf <= LV_IMG_CF_INDEXED_8BIT;
    // Rows are rounded up to whole bytes, and indexed formats start with a palette. With 1 bit, 10
    // by 4 pixels take 4 << 1 = 8 bytes of palette and (10 + 7) / 8 = 2 bytes for each of 4 rows,
    // 16 in all.
    return (isIndexed ? sizeof(lv_color32_t) << bits : 0) + (header.w * bits + 7) / 8 * header.h;
}

std::optional<lv_img_header_t> readBinHeader(Input& file) {
    lv_img_header_t header;
    if (!file.read(0, &header, sizeof header) || !isImageSize(header.w, header.h)) return std::nullopt;
    // A header that promises more than the file holds is refused here, which also bounds what
    // readBin() allocates.
    if (!dataSize(header) || sizeof header + dataSize(header) > file.size()) return std::nullopt;
    return header;
}

std::optional<Picture> readBin(Input& file) {
    const auto header = readBinHeader(file);
    if (!header) return std::nullopt;
    Picture picture{*header, std::vector<uint8_t>(dataSize(*header))};
    if (!file.read(sizeof *header, picture.data.data(), picture.data.size())) return std::nullopt;
    return picture;
}

template <class Reader>
auto readAs(const char* path, Reader png, Reader bin) -> std::invoke_result_t<Reader, Input&> {
    const std::string_view extension = lv_fs_get_ext(path);
    // The comparison is case-sensitive, and other extensions are turned away before the file is
    // opened.
    if (extension != "png" && extension != "bin") return std::nullopt;
    Input file(path);
    return extension == "png" ? png(file) : bin(file);
}

}  // namespace

std::optional<lv_img_header_t> readPictureHeader(const char* path) {
    return readAs(path, readPngHeader, readBinHeader);
}

std::optional<Picture> readPicture(const char* path) { return readAs(path, readPng, readBin); }

}  // namespace kelv::ui
