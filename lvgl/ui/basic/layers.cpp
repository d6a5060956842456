// LVGL draws a turned or translucent object into a layer first. Layers inside layers grow with every turn,
// and LVGL clears a layer before it checks that it got the memory.

#include <lvgl.h>

#include <algorithm>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/limits.h"

KELV_INTERCEPTS(lv_draw_layer_create);

namespace {

// What the objects in a layer need for their own drawing.
constexpr size_t kReserve = 4 << 20;

bool hasRoomFor(size_t size) {
    void* trial = lv_mem_alloc(size + kReserve);
    lv_mem_free(trial);
    return trial;
}

}  // namespace

// An object without a layer is left out of the picture.
lv_draw_layer_ctx_t* __wrap_lv_draw_layer_create(lv_draw_ctx_t* context, const lv_area_t* area,
                                                 lv_draw_layer_flags_t flags) {
    if (!kelv::ui::isImageSize(lv_area_get_width(area), lv_area_get_height(area))) return nullptr;
    const size_t whole = lv_area_get_size(area) * sizeof(lv_color_t);
    const bool inSlices = flags & LV_DRAW_LAYER_FLAG_CAN_SUBDIVIDE;
    if (!hasRoomFor(inSlices ? std::min<size_t>(whole, LV_LAYER_SIMPLE_BUF_SIZE) : whole)) return nullptr;
    return __real_lv_draw_layer_create(context, area, flags);
}
