// The capturer's image records, which live in the memory library's frames.

#include <kelv/drv_capturer.h>

#include "platform/sim/core/faults.h"
#include "platform/sim/memory/memory.h"

using namespace kelv::sim;

drv_image* kelv_drv_capturer_frame_2_drv_image(kelv_frame* frame) {
    return fails(__func__) ? nullptr : imageOfFrame(frame);
}

kelv_frame* kelv_drv_capturer_drv_image_2_frame(drv_image* image) {
    return fails(__func__) ? nullptr : frameOfImage(image);
}

void kelv_drv_capturer_image_destroy(drv_image* image) { kelv_drv_memory_frame_destroy(frameOfImage(image)); }
