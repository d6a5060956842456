#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeSwitch = widget(25, lv_switch_create);

}  // namespace kelv::ui
