#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeRoller = widget(23, lv_roller_create);

}  // namespace kelv::ui
