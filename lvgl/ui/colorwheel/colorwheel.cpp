#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeColorwheel = widget(8, lv_obj_create);

}  // namespace kelv::ui
