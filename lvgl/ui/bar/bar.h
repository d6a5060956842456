#pragma once

#include <lvgl.h>

// The setters of bars and of sliders, which are bars too.
namespace kelv::ui::bar {

void setValue(lv_obj_t* bar, int32_t value, lv_anim_enable_t animate);
void setStartValue(lv_obj_t* bar, int32_t value, lv_anim_enable_t animate);
void setRange(lv_obj_t* bar, int32_t minimum, int32_t maximum);
void setMode(lv_obj_t* bar, lv_bar_mode_t mode);

// LVGL lets an animation run on when its value is changed without one, and then puts the old value back.
void dropOvertakenAnimations(lv_obj_t* bar);

}  // namespace kelv::ui::bar
