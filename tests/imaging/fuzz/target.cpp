// In the form that libFuzzer and AFL++ take too. The length of the input picks the image type and whether the
// image is one buffer or a buffer per plane; an NV12 image is then copied by the accelerator, exactly.

#include <kelv/drv_g2d.h>
#include <kelv/drv_image.h>

#include <cstdlib>
#include <cstring>

#include "platform/sim/accelerator/accelerator.h"
#include "platform/sim/memory/memory.h"

namespace {

kelv_frame* create(uint32_t width, uint32_t height, kelv_frame_pixfmt pixfmt, void*) {
    return kelv_drv_memory_frame_create(width, height, pixfmt, 1, 4096, 1);
}

void destroy(kelv_frame* frame, void*) { kelv_drv_memory_frame_destroy(frame); }

bool samePlanes(const drv_image& a, const drv_image& b) {
    for (int plane = 0; plane < a.mplane.count; ++plane) {
        if (std::memcmp(a.mplane.virt[plane], b.mplane.virt[plane], a.mplane.size[plane]) != 0) return false;
    }
    return true;
}

// The driver takes no side above 8192.
bool copiesExactly(drv_image* image) {
    static const init_param accelerator{kelv::sim::kAcceleratorPath, 1, create, destroy, nullptr};
    static const bool started = kelv_drv_g2d_init(&accelerator) == 0;
    if (!started) return false;
    if (image->width > 8192 || image->height > 8192) return true;
    kelv_frame* copy = nullptr;
    if (kelv_drv_g2d_copy(kelv_drv_capturer_drv_image_2_frame(image), &copy, nullptr) != 0) return false;
    const bool same = samePlanes(*image, *kelv_drv_capturer_frame_2_drv_image(copy));
    kelv_drv_memory_frame_destroy(copy);
    return same && kelv::sim::acceleratorUse() == kelv::sim::AcceleratorUse{.openFiles = 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t type = size % 2;
    kelv::sim::setFrameLayout(size / 2 % 2 ? kelv::sim::FrameLayout::oneBuffer
                                           : kelv::sim::FrameLayout::bufferPerPlane);
    drv_image* image = kelv_drv_image_process_picture_data_to_image(data, size, type);
    if (image) {
        if (image->width % 2 || image->height % 2 || !image->mplane.phys[0]) std::abort();
        if (type == KELV_IMAGE_NV12 && !copiesExactly(image)) std::abort();
        kelv_drv_capturer_image_destroy(image);
    }
    // The memory library still knows a frame that we have lost, so the leak checker would not report it.
    if (kelv::sim::contiguousBufferCount() != 0) std::abort();
    return 0;
}
