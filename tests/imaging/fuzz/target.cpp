// In the form that libFuzzer and AFL++ take too.

#include <kelv/drv_image.h>

#include <cstdlib>

#include "platform/sim/memory/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    drv_image* image = kelv_drv_image_process_picture_data_to_image(data, size, size % 2);
    if (image) {
        if (image->width % 2 || image->height % 2 || !image->mplane.phys[0]) std::abort();
        kelv_drv_capturer_image_destroy(image);
    }
    // The memory library still knows a frame that we have lost, so the leak checker would not report it.
    if (kelv::sim::contiguousBufferCount() != 0) std::abort();
    return 0;
}
