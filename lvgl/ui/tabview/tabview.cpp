#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeTabview = widget(31, lv_obj_create);

}  // namespace kelv::ui
