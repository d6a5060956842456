#pragma once

// libkelv-imaging: the 2-D accelerator, which works on NV12 frames of even width and height.
//
// Each result is 0, or -1 on failure. Starting and stopping must not race with any other call, nor taking or
// releasing a channel with another call on that channel; everything else is safe on any thread.

#include <kelv/drv_memory.h>
#include <kelv/export.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { KELV_G2D_FLIP_HORIZONTAL = 0, KELV_G2D_FLIP_VERTICAL = 1 };
enum { KELV_G2D_ROTA_90 = 0, KELV_G2D_ROTA_180 = 1, KELV_G2D_ROTA_270 = 2 };

typedef struct init_param {
    const char* devpath;
    uint16_t max_channels;
    kelv_frame* (*frame_create)(uint32_t width, uint32_t height, kelv_frame_pixfmt pixfmt, void* user);
    void (*frame_destroy)(kelv_frame* frame, void* user);
    void* user;
} init_param;

// Callers fill x, y, width and height, with multiples of 16.
typedef struct g2d_roi {
    uint32_t x;
    uint32_t y;
    uint32_t right;
    uint32_t bottom;
    uint32_t width;
    uint32_t height;
} g2d_roi;

// The steps that are switched on apply in this order: crop, flip, rotation, scaling to the size of `oframe`.
typedef struct g2d_channel_param {
    kelv_frame* iframe;  // either frame may be left null, and bound later
    kelv_frame* oframe;
    uint8_t crop_en;
    uint8_t flip_en;
    uint8_t rota_en;
    uint8_t scal_en;
    g2d_roi crop_roi;
    uint32_t flip_mode;
    uint32_t rota_mode;
} g2d_channel_param;

KELV_EXPORT int kelv_drv_g2d_init(const init_param* param);
// Release every channel first: the device stays open, and cannot be started again, while one has a frame.
KELV_EXPORT int kelv_drv_g2d_deinit(void);

// Channels keep one request, to run again and again. A frame must live for as long as it is bound.

KELV_EXPORT int kelv_drv_g2d_channel_request(uint32_t channel, const g2d_channel_param* param);
KELV_EXPORT int kelv_drv_g2d_channel_release(uint32_t channel);
KELV_EXPORT int kelv_drv_g2d_channel_process(uint32_t channel);
// After a failure the channel may have no frame on that side, and then does not run until it is given one.
KELV_EXPORT int kelv_drv_g2d_channel_reset_iframe(uint32_t channel, kelv_frame* frame);
KELV_EXPORT int kelv_drv_g2d_channel_reset_oframe(uint32_t channel, kelv_frame* frame);

// One operation, into a new frame from `frame_create` or, in the _to forms, into the caller's.

// `roi` may be null. kelv_drv_g2d_copy_to scales when the sizes differ.
KELV_EXPORT int kelv_drv_g2d_copy(kelv_frame* in, kelv_frame** out, const g2d_roi* roi);
KELV_EXPORT int kelv_drv_g2d_copy_to(kelv_frame* in, kelv_frame* out, const g2d_roi* roi);
KELV_EXPORT int kelv_drv_g2d_crop(kelv_frame* in, kelv_frame** out, const g2d_roi* roi);
KELV_EXPORT int kelv_drv_g2d_crop_to(kelv_frame* in, kelv_frame* out, const g2d_roi* roi);
KELV_EXPORT int kelv_drv_g2d_scal(kelv_frame* in, kelv_frame** out, uint32_t width, uint32_t height);
KELV_EXPORT int kelv_drv_g2d_scal_to(kelv_frame* in, kelv_frame* out);
KELV_EXPORT int kelv_drv_g2d_rota(kelv_frame* in, kelv_frame** out, uint32_t mode);
KELV_EXPORT int kelv_drv_g2d_rota_to(kelv_frame* in, kelv_frame* out, uint32_t mode);
KELV_EXPORT int kelv_drv_g2d_flip(kelv_frame* in, kelv_frame** out, uint32_t mode);
KELV_EXPORT int kelv_drv_g2d_flip_to(kelv_frame* in, kelv_frame* out, uint32_t mode);

#ifdef __cplusplus
}
#endif
