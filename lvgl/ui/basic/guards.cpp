// Values that many methods can hand to LVGL and that it cannot take, caught at the one place where they hurt.

#include <lvgl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/node.h"
#include "lvgl/ui/basic/strips.h"
#include "lvgl/ui/basic/tree.h"

KELV_INTERCEPTS(lv_draw_arc);
KELV_INTERCEPTS(lv_draw_line);
KELV_INTERCEPTS(lv_draw_mask_radius_init);
KELV_INTERCEPTS(lv_draw_rect);
KELV_INTERCEPTS(lv_event_get_target);
KELV_INTERCEPTS(lv_fs_open);
KELV_INTERCEPTS(lv_obj_event_base);
KELV_INTERCEPTS(lv_obj_mark_layout_as_dirty);

namespace {

// LVGL's table for a larger circle overruns its buffer.
constexpr lv_coord_t kMaxRadius = 921;

// A shadow needs a buffer of (width + radius) squared.
constexpr lv_coord_t kMaxShadowWidth = 512;

// LVGL walks every row of a rectangle and its border, and computes all of a gradient, visible or not.
constexpr lv_coord_t kMaxDecoration = 4096;
constexpr lv_coord_t kMaxOverhang = 8 * kMaxDecoration;

// LVGL's stdio driver cuts a longer one, and so opens another file.
constexpr size_t kMaxPathLength = 255;

// LVGL holds a line's slope in a few bits, and counts its dashes in 16.
constexpr lv_coord_t kMaxLineSpan = 4096;

// Cuts a longer line down to what crosses `area`. False if nothing does.
bool shorten(lv_point_t& from, lv_point_t& to, const lv_area_t& area) {
    const double x = from.x, y = from.y, dx = to.x - x, dy = to.y - y;
    if (std::abs(dx) <= kMaxLineSpan && std::abs(dy) <= kMaxLineSpan) return true;

    double enter = 0, leave = 1;
    const auto keepBetween = [&](double start, double step, double low, double high) {
        if (step == 0) return low <= start && start <= high;
        enter = std::max(enter, ((step > 0 ? low : high) - start) / step);
        leave = std::min(leave, ((step > 0 ? high : low) - start) / step);
        return enter <= leave;
    };
    if (!keepBetween(x, dx, area.x1, area.x2) || !keepBetween(y, dy, area.y1, area.y2)) return false;
    const auto pointAt = [&](double share) {
        return lv_point_t{lv_coord_t(std::llround(x + share * dx)), lv_coord_t(std::llround(y + share * dy))};
    };
    from = pointAt(enter);
    to = pointAt(leave);
    return true;
}

}  // namespace

void __wrap_lv_draw_line(lv_draw_ctx_t* context, const lv_draw_line_dsc_t* wanted, const lv_point_t* start,
                         const lv_point_t* end) {
    lv_draw_line_dsc_t line = *wanted;
    for (lv_coord_t* length : {&line.width, &line.dash_width, &line.dash_gap}) {
        *length = std::clamp(*length, 0, kMaxLineSpan);
    }
    lv_area_t reach = *context->clip_area;
    lv_area_increase(&reach, line.width + 1, line.width + 1);
    lv_point_t from = *start, to = *end;
    if (!shorten(from, to, reach)) return;
    kelv::ui::drawInStrips(context, [&] { __real_lv_draw_line(context, &line, &from, &to); });
}

void __wrap_lv_draw_arc(lv_draw_ctx_t* context, const lv_draw_arc_dsc_t* wanted, const lv_point_t* center,
                        uint16_t radius, uint16_t startAngle, uint16_t endAngle) {
    lv_area_t reach = *context->clip_area;
    lv_area_increase(&reach, radius + 1, radius + 1);
    if (radius > kMaxRadius || !_lv_area_is_point_on(&reach, center, 0)) return;
    lv_draw_arc_dsc_t arc = *wanted;
    arc.width = std::clamp<lv_coord_t>(arc.width, 0, radius);
    __real_lv_draw_arc(context, &arc, center, radius, startAngle, endAngle);
}

void __wrap_lv_draw_mask_radius_init(lv_draw_mask_radius_param_t* mask, const lv_area_t* area,
                                     lv_coord_t radius, bool inverted) {
    __real_lv_draw_mask_radius_init(mask, area, std::min(radius, kMaxRadius), inverted);
}

void __wrap_lv_draw_rect(lv_draw_ctx_t* context, const lv_draw_rect_dsc_t* wanted, const lv_area_t* area) {
    lv_draw_rect_dsc_t rectangle = *wanted;
    rectangle.radius = std::clamp(rectangle.radius, 0, kMaxRadius);
    rectangle.shadow_width = std::clamp(rectangle.shadow_width, 0, kMaxShadowWidth);
    for (lv_coord_t* length : {&rectangle.border_width, &rectangle.outline_width, &rectangle.shadow_spread,
                               &rectangle.shadow_ofs_x, &rectangle.shadow_ofs_y}) {
        *length = std::clamp(*length, -kMaxDecoration, kMaxDecoration);
    }
    lv_area_t cut = *context->clip_area;
    lv_area_increase(&cut, kMaxOverhang, kMaxOverhang);
    if (!_lv_area_intersect(&cut, &cut, area)) return;
    // A spread below minus half of the smaller side leaves nothing to cast a shadow. LVGL would turn the core
    // inside out, and its corners are then wider than the shadow and than the buffer for a row of it; a core
    // held at nothing instead would cast a shadow beyond the margin that LVGL redraws around the object.
    if (2 * rectangle.shadow_spread < -std::min(lv_area_get_width(&cut), lv_area_get_height(&cut))) {
        rectangle.shadow_width = 0;
    }
    __real_lv_draw_rect(context, &rectangle, &cut);
}

// The callbacks that widgets put on their inner objects take an event's target for that object, also when it
// has bubbled up from a child of another class. (For the widgets' own handlers, see lv_obj_event_base below.)
lv_obj_t* __wrap_lv_event_get_target(lv_event_t* event) { return event->current_target; }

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

// Every widget's handler starts with this call, and goes on only if it succeeds. It would take the target of
// an event that bubbles up from a child for the widget itself, and the next object for a part already freed;
// a widget without parts still measures itself while LVGL frees its children.
lv_res_t __wrap_lv_obj_event_base(const lv_obj_class_t* widgetClass, lv_event_t* event) {
    if (__real_lv_obj_event_base(widgetClass, event) != LV_RES_OK) return LV_RES_INV;
    if (event->target != event->current_target) return LV_RES_INV;
    // A drop-down measures its text alone, which stays until its destructor has deleted the list.
    const bool measuresItself =
        event->code == LV_EVENT_GET_SELF_SIZE && lv_obj_check_type(event->target, &lv_dropdown_class);
    if (!measuresItself && kelv::ui::isPartlyFreed(event->target) &&
        kelv::ui::handlerReachesParts(event->target))
        return LV_RES_INV;
    const auto* node = kelv::ui::Node::find(event->target);
    return !node || !node->canHandle || node->canHandle(event) ? LV_RES_OK : LV_RES_INV;
}
