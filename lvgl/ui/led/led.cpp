#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeLed = widget(14, lv_led_create);

}  // namespace kelv::ui
