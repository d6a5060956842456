#pragma once

#include <kelv/drv_g2d.h>

// The accelerator's DRM device: framebuffers on frames, the driver's clients, and its two requests.
namespace kelv::imaging {

// A mode below this one is a transform code.
inline constexpr uint32_t kScaleMode = 8;

struct hal_g2d_process_arg {
    uint32_t rot;
    uint32_t scl;
    uint32_t src_fb;
    uint32_t dst_fb;
    uint32_t mode;
    g2d_roi src_roi;
    g2d_roi dst_roi;
};

// Neither of these two may race with any other call.
int hal_g2d_init(const char* devpath);
// Refuses while a framebuffer is bound.
int hal_g2d_deinit();

// Whether a framebuffer can be bound on that part of the frame, as far as their sizes and format tell.
bool hal_g2d_framebuffer_fits(const kelv_frame& frame, const g2d_roi& roi);
int hal_g2d_framebuffer_bind(const kelv_frame* frame, const g2d_roi* roi, uint32_t* fb);
int hal_g2d_framebuffer_unbind(uint32_t fb);

int hal_g2d_open_client(uint32_t* rot, uint32_t* scl);
int hal_g2d_close_client(uint32_t rot, uint32_t scl);

int hal_g2d_process(const hal_g2d_process_arg* arg);

}  // namespace kelv::imaging
