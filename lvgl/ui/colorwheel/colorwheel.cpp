/*
 * Offers LVGL's colour wheel to scripts through a table of methods. Modes and the colour getter
 * are bound straight to LVGL, while small adapters convert between a script's object with the
 * fields h, s and v and LVGL's struct. It also puts a wrapper around lv_atan2(), which LVGL uses
 * to turn a press into an angle.
 */
#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/intercept.h"

KELV_INTERCEPTS(lv_atan2);

namespace kelv::ui {
namespace {

using Colorwheel = Widget<NativeColorwheelClassId>;

lv_obj_t* create(lv_obj_t* parent) { return lv_colorwheel_create(parent, true); }

void setHsv(lv_obj_t* wheel, View hsv) {
    // Each field is cut to the width of LVGL's type without a range check: an h of 65537 arrives
    // as 1, and an s of 256 as 0.
    lv_colorwheel_set_hsv(wheel,
                          {uint16_t(hsv["h"].int32()), uint8_t(hsv["s"].int32()), uint8_t(hsv["v"].int32())});
}

void setRgb(lv_obj_t* wheel, lv_color_t color) { lv_colorwheel_set_rgb(wheel, color); }

Value getHsv(lv_obj_t* wheel) {
    const lv_color_hsv_t hsv = lv_colorwheel_get_hsv(wheel);
    return newFields({{"h", hsv.h}, {"s", hsv.s}, {"v", hsv.v}});
}

constexpr Method kMethods[] = {
    Colorwheel::method<setHsv>("lvColorwheelSetHsv", 1),
    Colorwheel::method<setRgb, kRawColor>("lvColorwheelSetRgb", 1),
    Colorwheel::method<lv_colorwheel_set_mode>("lvColorwheelSetMode", 1),
    Colorwheel::method<lv_colorwheel_set_mode_fixed>("lvColorwheelSetModeFixed", 1),
    Colorwheel::method<getHsv>("lvColorwheelGetHsv", 0),
    Colorwheel::method<lv_colorwheel_get_rgb>("lvColorwheelGetRgb", 0),
    Colorwheel::method<lv_colorwheel_get_color_mode>("lvColorwheelGetColorMode", 0),
    Colorwheel::method<lv_colorwheel_get_color_mode_fixed, kZeroOrOne>("lvColorwheelGetColorModeFixed", 0),
};

}  // namespace

constinit const Class NativeColorwheel = widget(8, create, kMethods);

}  // namespace kelv::ui

// A wheel whose ring reaches its centre can be pressed there, where the angle is a division by zero.
uint16_t __wrap_lv_atan2(int x, int y) { return x || y ? __real_lv_atan2(x, y) : 0; }
