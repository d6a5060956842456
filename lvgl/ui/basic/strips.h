#pragma once

#include <lvgl.h>

#include <algorithm>

namespace kelv::ui {

// Calls `draw` for each upright strip of the clip area. LVGL's buffers for one row are as wide as the
// display, and a snapshot or a layer can be wider.
template <class Draw>
void drawInStrips(lv_draw_ctx_t* context, Draw draw) {
    const lv_area_t* clip = context->clip_area;
    const int64_t stripWidth = std::max(1, lv_disp_get_hor_res(_lv_refr_get_disp_refreshing()));
    for (int64_t left = clip->x1; left <= clip->x2; left += stripWidth) {
        const lv_coord_t right = std::min<int64_t>(left + stripWidth - 1, clip->x2);
        const lv_area_t strip{lv_coord_t(left), clip->y1, right, clip->y2};
        context->clip_area = &strip;
        draw();
    }
    context->clip_area = clip;
}

}  // namespace kelv::ui
