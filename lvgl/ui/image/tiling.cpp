// An image repeats its picture over all of its area, visible or not, and a script can make that area endless.
// This holds for canvases and for the icons that widgets create, too.

#include <lvgl.h>

#include <cmath>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/image/sources.h"

KELV_INTERCEPTS(lv_img_set_src);

namespace {

lv_point_t transformedSize(const lv_img_t& image, lv_coord_t width, lv_coord_t height, lv_point_t pivot) {
    lv_area_t area;
    _lv_img_buf_get_transformed_area(&area, width, height, image.angle, image.zoom, &pivot);
    return {lv_area_get_width(&area), lv_area_get_height(&area)};
}

bool hasTooManyTiles(lv_obj_t* object) {
    const auto& image = *reinterpret_cast<lv_img_t*>(object);
    if (image.src_type == LV_IMG_SRC_SYMBOL || !image.w || !image.h) return false;

    lv_area_t content;
    lv_obj_get_content_coords(object, &content);
    const lv_point_t outer{lv_obj_get_width(object), lv_obj_get_height(object)};
    const lv_point_t pivot{image.pivot.x + content.x1 - object->coords.x1,
                           image.pivot.y + content.y1 - object->coords.y1};
    const bool isScaled = image.obj_size_mode != LV_IMG_SIZE_MODE_REAL;
    const lv_point_t shown = isScaled ? transformedSize(image, outer.x, outer.y, pivot) : outer;
    const lv_point_t tile = transformedSize(image, image.w, image.h, image.pivot);
    if (tile.x <= 0 || tile.y <= 0) return true;

    const auto count = [](lv_coord_t length, lv_coord_t offset, lv_coord_t step) {
        return std::floor((std::fabs(length) + std::fabs(offset)) / step) + 1;
    };
    return count(shown.x - outer.x + lv_area_get_width(&content), image.offset.x, tile.x) *
               count(shown.y - outer.y + lv_area_get_height(&content), image.offset.y, tile.y) >
           kelv::ui::kMaxTiles;
}

// Node::canHandle would not do: an image asks it with borrowed coordinates, and keeps those if refused.
void skipEndlessTiling(lv_event_t* event) {
    if (hasTooManyTiles(event->current_target)) lv_event_stop_processing(event);
}

}  // namespace

void __wrap_lv_img_set_src(lv_obj_t* image, const void* source) {
    if (!lv_obj_get_event_user_data(image, skipEndlessTiling)) {
        lv_obj_add_event_cb(image, skipEndlessTiling,
                            lv_event_code_t(LV_EVENT_DRAW_MAIN | LV_EVENT_PREPROCESS), image);
    }
    __real_lv_img_set_src(image, source);
}
