#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeSpinbox = widget(27, lv_spinbox_create);

}  // namespace kelv::ui
