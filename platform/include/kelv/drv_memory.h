#pragma once

// libkelv-drv-memory: physically contiguous buffers, and frames made of them.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t kelv_frame_pixfmt;
enum { KELV_FRAME_PIXFMT_I420 = 11, KELV_FRAME_PIXFMT_NV12 = 12 };

// Only the library makes one; it keeps more behind these fields. The planes may lie in one buffer or in
// several.
typedef struct kelv_frame {
    uint32_t width;
    uint32_t height;
    kelv_frame_pixfmt pixfmt;
    uint32_t stride[3];  // in bytes: Y, then UV, or U and V
    uint8_t* virt[3];
} kelv_frame;

// Null on failure. Every caller passes 1, 4096 and 1 as the last three. The pixels are not cleared.
kelv_frame* kelv_drv_memory_frame_create(uint32_t width, uint32_t height, kelv_frame_pixfmt pixfmt,
                                         uint32_t row_alignment, uint32_t plane_alignment, int cached);
void kelv_drv_memory_frame_destroy(kelv_frame* frame);

// Null on failure.
void* kelv_drv_memory_malloc(uint32_t size, int flags);
// Also releases a plane that the hardware JPEG decoder put out.
void kelv_drv_memory_free(void* virt, int flag);

// These take any address within a buffer, and give 0 on failure.
uint32_t kelv_drv_memory_virt2phys(const void* virt);
uint32_t kelv_drv_memory_virt_to_phys(const void* virt);
int kelv_drv_memory_virt2dmafd(const void* virt);  // the descriptor stays the buffer's

// Make the buffer coherent between the processor and the devices.
void kelv_drv_memory_flush(const void* virt);
void kelv_drv_memory_flush_virt(const void* virt);

#ifdef __cplusplus
}
#endif
