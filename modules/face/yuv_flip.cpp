#include "modules/face/yuv_flip.h"

#include <algorithm>

#include "modules/common/log.h"

namespace {

struct ChromaPair {
    uint8_t samples[2];
};

template <class Sample>
void reverseRows(Sample* row, int32_t length, int32_t rows) {
    for (; length > 0 && rows > 0; --rows, row += length) std::reverse(row, row + length);
}

int yuv420sp_flip(const yuv_image& image) {
    if (!image.luma || !image.chroma) {
        kelv_log(error, "parameter error, null pointer");
        return -1;
    }
    reverseRows(image.luma, image.width, image.height);
    reverseRows(reinterpret_cast<ChromaPair*>(image.chroma), image.width / 2, image.height / 2);
    return 0;
}

}  // namespace

int yuv_flip(yuv_image* image) {
    if (!image) {
        kelv_log(error, "parameter error, null pointer");
    } else if (image->width <= 0 && image->height <= 0) {
        kelv_log(error, "input parameter (%d, %d) error", image->width, image->height);
    } else if (image->width % 2 || image->height % 2) {
        kelv_log(error, "width or height is odd, (%d, %d) error", image->width, image->height);
    } else if (image->format != 2 && image->format != 3) {
        kelv_log(error, "input color format(%d) not support", static_cast<int>(image->format));
    } else {
        return yuv420sp_flip(*image);
    }
    return -1;
}
