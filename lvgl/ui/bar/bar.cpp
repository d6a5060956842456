/*
 * Wraps LVGL's bar setters and lists them for scripts. Each wrapper lets LVGL store the new state,
 * then compares the current and the start value with the targets of their animations and deletes
 * an animation that leads elsewhere.
 */
#include "lvgl/ui/bar/bar.h"

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace bar {
namespace {

// After an animated change to 80, value and `anim_end` are both 80 and the animation stays. A
// plain change to 50 then leaves 50 against 80, and it goes.
void dropUnlessHeadingFor(int32_t value, _lv_bar_anim_t& animation) {
    constexpr int32_t kAtRest = -1;
    if (animation.anim_state == kAtRest || animation.anim_end == value) return;
    lv_anim_del(&animation, nullptr);
    // Deleting skips the ready callback that would reset this, and the bar would go on drawing as
    // if in mid-animation.
    animation.anim_state = kAtRest;
}

}  // namespace

void dropOvertakenAnimations(lv_obj_t* bar) {
    auto& state = *reinterpret_cast<lv_bar_t*>(bar);
    dropUnlessHeadingFor(state.cur_value, state.cur_value_anim);
    dropUnlessHeadingFor(state.start_value, state.start_value_anim);
}

void setValue(lv_obj_t* bar, int32_t value, lv_anim_enable_t animate) {
    lv_bar_set_value(bar, value, animate);
    dropOvertakenAnimations(bar);
}

void setStartValue(lv_obj_t* bar, int32_t value, lv_anim_enable_t animate) {
    lv_bar_set_start_value(bar, value, animate);
    dropOvertakenAnimations(bar);
}

void setRange(lv_obj_t* bar, int32_t minimum, int32_t maximum) {
    // Drawing divides by it, and -1 traps too when the dividend is the lowest integer.
    const int32_t span = maximum - minimum;
    if (span == 0 || span == -1) return;
    // May clamp the value: with 80 on the bar, a new range of 0..50 makes it 50, which overtakes
    // an animation towards 80.
    lv_bar_set_range(bar, minimum, maximum);
    dropOvertakenAnimations(bar);
}

void setMode(lv_obj_t* bar, lv_bar_mode_t mode) {
    // Outside range mode LVGL moves the start value to the minimum, which can overtake its
    // animation.
    lv_bar_set_mode(bar, mode);
    dropOvertakenAnimations(bar);
}

}  // namespace bar

namespace {

using Bar = Widget<NativeBarClassId>;

constexpr Method kMethods[] = {
    Bar::method<bar::setValue>("lvBarSetValue", 2),
    Bar::method<bar::setStartValue>("lvBarSetStartValue", 2),
    Bar::method<bar::setRange>("lvBarSetRange", 2),
    Bar::method<bar::setMode>("lvBarSetMode", 1),
    Bar::method<lv_bar_get_value>("lvBarGetValue", 0),
    Bar::method<lv_bar_get_start_value>("lvBarGetStartValue", 0),
    Bar::method<lv_bar_get_min_value>("lvBarGetMinValue", 0),
    Bar::method<lv_bar_get_max_value>("lvBarGetMaxValue", 0),
    Bar::method<lv_bar_get_mode>("lvBarGetMode", 0),
};

}  // namespace

constinit const Class NativeBar = widget(1, lv_bar_create, kMethods);

}  // namespace kelv::ui
