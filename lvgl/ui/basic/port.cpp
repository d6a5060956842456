#include "lvgl/ui/basic/port.h"

#include <src/misc/lv_gc.h>
#include <sys/time.h>

#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/runtime.h"

namespace kelv::ui {
namespace {

void startLvgl() {
    lv_init();
    // After a shutdown LVGL numbers its two layouts on from where it was, and leaves the old numbers unset.
    for (int old = LV_LAYOUT_FLEX - 2; old >= 0; --old) _lv_layout_list[old] = _lv_layout_list[old + 2];
}

void stopLvgl() {
    stopScriptAnimations();
    kelv_m_lvgl_port_disp_deinit();
    ++runtime.generation;
    releaseHeldMemory();
#if LV_MEM_CUSTOM
    // Without its pool LVGL cannot be shut down, only emptied.
    lv_anim_del_all();
    for (lv_timer_t* timer = nullptr; (timer = lv_timer_get_next(timer));) {
        if (timer->user_data) lv_timer_pause(timer);
    }
#else
    lv_freetype_destroy();  // its cache points into the pool
    lv_deinit();
#endif
}

}  // namespace

int kelv_m_lvgl_init() {
    if (!lv_is_initialized()) startLvgl();
    if (kelv_m_lvgl_port_disp_init() < 0) {
        std::puts("kelv_m_lvgl_port_disp_init failed");
    } else if (kelv_m_lvgl_port_indev_init() < 0) {
        std::puts("kelv_m_lvgl_port_input_init failed");
        kelv_m_lvgl_port_indev_deinit();
    } else {
        return 0;
    }
    stopLvgl();
    return -1;
}

void kelv_m_lvgl_deinit() {
    kelv_m_lvgl_port_indev_deinit();
    if (lv_is_initialized()) stopLvgl();
}

}  // namespace kelv::ui

uint32_t custom_tick_get() {
    static timeval origin;
    timeval now;
    gettimeofday(&now, nullptr);
    if (!timerisset(&origin) || timercmp(&now, &origin, <)) origin = now;
    return uint32_t(now.tv_sec - origin.tv_sec) * 1000 + (now.tv_usec - origin.tv_usec) / 1000;
}
