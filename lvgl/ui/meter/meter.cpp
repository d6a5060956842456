#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeMeter = widget(20, lv_meter_create);

}  // namespace kelv::ui
