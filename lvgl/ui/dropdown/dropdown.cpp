#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeDropdown = widget(9, lv_dropdown_create);

}  // namespace kelv::ui
