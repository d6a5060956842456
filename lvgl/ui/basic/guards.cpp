// Values that many methods can hand to LVGL and that it cannot take, caught at the one place where they hurt.

#include <lvgl.h>

#include <algorithm>
#include <filesystem>

#include "lvgl/ui/basic/intercept.h"

KELV_INTERCEPTS(lv_draw_mask_radius_init);
KELV_INTERCEPTS(lv_draw_rect);
KELV_INTERCEPTS(lv_fs_open);
KELV_INTERCEPTS(lv_obj_mark_layout_as_dirty);

namespace {

// LVGL's table for a larger circle overruns its buffer.
constexpr lv_coord_t kMaxRadius = 921;

// A shadow needs a buffer of (width + radius) squared.
constexpr lv_coord_t kMaxShadowWidth = 512;

// LVGL's stdio driver cuts a longer one, and so opens another file.
constexpr size_t kMaxPathLength = 255;

}  // namespace

void __wrap_lv_draw_mask_radius_init(lv_draw_mask_radius_param_t* mask, const lv_area_t* area,
                                     lv_coord_t radius, bool inverted) {
    __real_lv_draw_mask_radius_init(mask, area, std::min(radius, kMaxRadius), inverted);
}

void __wrap_lv_draw_rect(lv_draw_ctx_t* context, const lv_draw_rect_dsc_t* wanted, const lv_area_t* area) {
    lv_draw_rect_dsc_t rectangle = *wanted;
    rectangle.radius = std::clamp(rectangle.radius, 0, kMaxRadius);
    rectangle.shadow_width = std::clamp(rectangle.shadow_width, 0, kMaxShadowWidth);
    __real_lv_draw_rect(context, &rectangle, area);
}

// LVGL takes a path's first letter for its drive, and the only drive is '/'.
lv_fs_res_t __wrap_lv_fs_open(lv_fs_file_t* file, const char* path, lv_fs_mode_t mode) {
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error);
    if (error || absolute.size() > kMaxPathLength) return LV_FS_RES_INV_PARAM;
    return __real_lv_fs_open(file, absolute.c_str(), mode);
}

// Layout flags, flex and grid settings all pass on an object's parent unchecked, and a screen has none.
void __wrap_lv_obj_mark_layout_as_dirty(lv_obj_t* object) {
    if (object) __real_lv_obj_mark_layout_as_dirty(object);
}
