#pragma once

#include <kelv/drv_image.h>
#include <kelv/owners.h>

#include <span>
#include <vector>

// Images and picture files that owe nothing to the library under test.
namespace kelv::test {

using Bytes = std::vector<uint8_t>;
using Image = Owned<drv_image, kelv_drv_capturer_image_destroy>;

Bytes noise(size_t size);
Image blankImage(uint32_t width, uint32_t height, uint32_t type = KELV_IMAGE_NV12);
Image noiseImage(uint32_t width, uint32_t height, uint32_t type = KELV_IMAGE_NV12);

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    Bytes pixels{};

    bool operator==(const Picture&) const = default;
};

// Smooth enough to survive JPEG, and different in every channel, row and column.
Picture gradient(int width, int height, int channels = 3);

// Through stb. What it cannot read gives an empty picture.
Picture readPicture(std::span<const uint8_t> file);
Bytes writePicture(const Picture& picture, uint32_t pictureType);

// The forms that stb does not write. One channel is grey, and four are CMYK.
Bytes writeJpeg(const Picture& picture, bool progressive = false);
enum class PngForm { sixteenBits, interlaced, palette };
Bytes writePng(const Picture& rgb, PngForm form);

// Corrects the checksum of every chunk, so that a reader gets to see a change.
void mendPngChecksums(Bytes& png);

// The picture, whose header claims another size.
Bytes claiming(Bytes picture, uint32_t width, uint32_t height);

}  // namespace kelv::test
