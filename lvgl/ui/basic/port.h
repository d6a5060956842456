#pragma once

#include <kelv/export.h>
#include <kelv/owners.h>
#include <linux/fb.h>
#include <lvgl.h>

// LVGL's ties to the device: the frame buffer, the touch panel and the clock.
namespace kelv::ui {

struct PortDisplay {
    ~PortDisplay();

    uint8_t* memory = nullptr;
    Descriptor fd;
    fb_var_screeninfo variable{};
    fb_fix_screeninfo fixed{};  // smem_len is the mapped length
    lv_disp_t* display = nullptr;
};

struct PortInput {
    lv_indev_t* device = nullptr;
    lv_indev_drv_t driver{};
    Descriptor fd;
    int32_t x = 0;  // in the panel's own, unrotated coordinates
    int32_t y = 0;
    uint32_t key = 0;
    lv_indev_state_t state = LV_INDEV_STATE_RELEASED;
};

extern "C" {

KELV_EXPORT extern PortDisplay* g_disp;
KELV_EXPORT extern PortInput* g_input;

// Each init gives 0 or -1, and leaves alone what is already open.
KELV_EXPORT int kelv_m_lvgl_init();
KELV_EXPORT void kelv_m_lvgl_deinit();
KELV_EXPORT int kelv_m_lvgl_port_disp_init();
KELV_EXPORT void kelv_m_lvgl_port_disp_deinit();
KELV_EXPORT int kelv_m_lvgl_port_indev_init();
KELV_EXPORT void kelv_m_lvgl_port_indev_deinit();
}

}  // namespace kelv::ui
