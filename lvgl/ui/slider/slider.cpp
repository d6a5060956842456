#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeSlider = widget(24, lv_slider_create);

}  // namespace kelv::ui
