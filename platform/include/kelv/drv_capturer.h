#pragma once

// libkelv-drv-capturer: the image record that the cameras, the face driver and the imaging library share.

#include <assert.h>
#include <kelv/drv_memory.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct drv_mplane {
    uint8_t count;
    uint8_t* virt[3];
    uint32_t phys[3];
    uint32_t size[3];  // in bytes
} drv_mplane;

// Rows are never padded. NV12 has a Y plane of width x height bytes and a plane of U, V pairs of half that;
// I420 has a Y plane, then a U and a V plane of a quarter each.
typedef struct drv_image {
    uint32_t type;  // 1 in decoded and hand-built images
    uint32_t width;
    uint32_t height;
    uint32_t format[3];  // 2, 0, 0 in decoded images
    drv_mplane mplane;
    uint32_t reserved[2];
    uint64_t capture_time;  // wall-clock milliseconds
} drv_image;

static_assert(sizeof(void*) != 4 || (offsetof(drv_image, mplane) == 24 && sizeof(drv_mplane) == 40 &&
                                     offsetof(drv_image, capture_time) == 72 && sizeof(drv_image) == 80),
              "the device's layout");

// The frame as an image, which lives as long as the frame does. Null on failure.
drv_image* kelv_drv_capturer_frame_2_drv_image(kelv_frame* frame);
// Null for an image that was not made from a frame.
kelv_frame* kelv_drv_capturer_drv_image_2_frame(drv_image* image);
// Destroys the frame behind the image, and so the image.
void kelv_drv_capturer_image_destroy(drv_image* image);

#ifdef __cplusplus
}
#endif
