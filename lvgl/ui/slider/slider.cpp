#include "lvgl/ui/bar/bar.h"
#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Slider = Widget<NativeSliderClassId>;

lv_coord_t trackLength(const lv_obj_t* slider) {
    const lv_coord_t width = lv_obj_get_width(slider);
    const lv_coord_t height = lv_obj_get_height(slider);
    if (width >= height) {
        return width - lv_obj_get_style_pad_left(slider, 0) - lv_obj_get_style_pad_right(slider, 0);
    }
    return height - lv_obj_get_style_pad_top(slider, 0) - lv_obj_get_style_pad_bottom(slider, 0);
}

// A drag writes the value directly, after dividing by the track's length.
bool canHandle(lv_event_t* event) {
    lv_obj_t* slider = event->target;
    if (event->code == LV_EVENT_VALUE_CHANGED) bar::dropOvertakenAnimations(slider);
    return event->code != LV_EVENT_PRESSING || trackLength(slider) > 0;
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* slider = lv_slider_create(parent);
    Node::of(slider)->canHandle = canHandle;
    return slider;
}

constexpr Method kMethods[] = {
    Slider::method<bar::setValue, kTruthy>("lvSliderSetValue", 2),
    Slider::method<bar::setStartValue, kTruthy>("lvSliderSetLeftValue", 0),
    Slider::method<bar::setRange>("lvSliderSetRange", 2),
    Slider::method<bar::setMode>("lvSliderSetMode", 0),
    Slider::method<lv_bar_get_value>("lvSliderGetValue", 0),
    Slider::method<lv_bar_get_start_value>("lvSliderGetLeftValue", 0),
    Slider::method<lv_bar_get_min_value>("lvSliderGetMinValue", 0),
    Slider::method<lv_bar_get_max_value>("lvSliderGetMaxValue", 0),
    Slider::method<lv_slider_is_dragged>("lvSliderIsDragged", 0),
    Slider::method<lv_slider_get_mode>("lvSliderGetMode", 0),
};

}  // namespace

constinit const Class NativeSlider = widget(24, create, kMethods);

}  // namespace kelv::ui
